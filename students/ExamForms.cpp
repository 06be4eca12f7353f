/*
 * Finds students and puts their data on two printed forms, by two separate ways. One way rewrites
 * the buffer table tb_sqb for the report templates; the other fills a workbook per student, saves
 * it as a copy and hands that copy to a print callback. Both read the student at the current row
 * of the list that queryStudents opens, so both depend on its cursor and move it. They share one
 * rule for splitting the ID number into eighteen boxes, but only the buffer way refuses a number
 * that does not fit.
 */
#include "students/ExamForms.h"

#include "core/AppPaths.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Spreadsheet.h"
#include "core/helpers/TypedText.h"

#include <QFile>

namespace ExamForms {

namespace {

bool hasRows(db::Query &list)
{
    return list.isOpen() && !list.isEmpty();
}

QString field(const db::Query &list, const char *name)
{
    return list.text(QString::fromLatin1(name));
}

// Takes the values from the list's current row, so the caller positions the cursor first.
void insertBufferRow(db::Query &ins, const db::Query &list)
{
    ins.close();
    ins.setSql(QStringLiteral("insert into tb_sqb(xm,xb,csrq,cx,addr,lxdh,hm1,hm2,hm3,hm4,hm5,hm6,hm7,hm8,hm9,"
                              "hm10,hm11,hm12,hm13,hm14,hm15,hm16,hm17,hm18,gddh,yzbm)"
                              " values(:xm,:xb,:csrq,:cx,:addr,:lxdh,:hm1,:hm2,:hm3,:hm4,:hm5,:hm6,:hm7,:hm8,:hm9,"
                              ":hm10,:hm11,:hm12,:hm13,:hm14,:hm15,:hm16,:hm17,:hm18,:gddh,:yzbm)"));
    ins.setParam(QStringLiteral("xm"), field(list, "xyxm"));
    ins.setParam(QStringLiteral("xb"), field(list, "xb"));
    ins.setParam(QStringLiteral("csrq"), field(list, "csrq"));
    ins.setParam(QStringLiteral("cx"), field(list, "bkcx"));
    ins.setParam(QStringLiteral("addr"), field(list, "jtaddr"));
    ins.setParam(QStringLiteral("lxdh"), field(list, "lxdh"));
    // A 15-character number binds its characters to hm1 to hm15 and empty text to hm16 to hm18. A
    // number of another length would bind null to all eighteen; fillBuffer refuses such a student
    // before it gets here.
    const std::optional<QStringList> id = idCharacters(field(list, "sfzh"));
    for (int i = 0; i < 18; ++i)
        ins.setParam(QStringLiteral("hm%1").arg(i + 1), id ? QVariant(id->at(i)) : QVariant());
    ins.setParam(QStringLiteral("gddh"), field(list, "gddh"));
    ins.setParam(QStringLiteral("yzbm"), field(list, "yzbm"));
    ins.execSql();
}

// Spreads the number over eighteen neighbouring cells of one row: from firstColumn 11 it fills
// columns 11 to 28. With a number of the wrong length the cells stay as the template has them.
void writeId(Spreadsheet &sheet, int row, int firstColumn, const QString &sfzh)
{
    const std::optional<QStringList> id = idCharacters(sfzh);
    if (!id)
        return;
    for (int i = 0; i < 18; ++i)
        sheet.setCellText(row, firstColumn + i, id->at(i));
}

} // namespace

QString templateName(Form form)
{
    return form == Form::Certificate ? QStringLiteral("stzm") : QStringLiteral("stsq");
}

void queryStudents(db::Query &list, const Criteria &c)
{
    // convert first: a bad date leaves the list as it was
    const std::optional<QDateTime> from = TypedText::dateTimeOrEmpty(c.from, QStringLiteral("报名日期从"));
    const std::optional<QDateTime> to = TypedText::dateTimeOrEmpty(c.to, QStringLiteral("到"));

    list.close();
    list.clearSql();
    list.clearParams();
    // The brackets around the or pair make the conditions added below apply to both the name and
    // the pinyin match. Those additions begin with a blank because the statement is joined from
    // pieces.
    list.addSql(QStringLiteral("select * from xjx_xyb where (xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' )"));
    list.setParam(QStringLiteral("xyxm"), db::likePattern(c.name));
    list.setParam(QStringLiteral("pyzjh"), db::likePattern(c.name));
    if (from) {
        list.addSql(QStringLiteral(" and bmrq>= :rq0 "));
        list.setParam(QStringLiteral("rq0"), *from);
    }
    if (to) {
        list.addSql(QStringLiteral(" and bmrq<= :rq1 "));
        list.setParam(QStringLiteral("rq1"), *to);
    }
    // Compared as typed, without trimming, and for equality rather than as a prefix.
    if (!c.sfzh.isEmpty()) {
        list.addSql(QStringLiteral(" and sfzh= :sfzh "));
        list.setParam(QStringLiteral("sfzh"), c.sfzh);
    }
    list.addSql(QStringLiteral(" order by xyxm collate PINYIN,bmrq "));
    list.open();
}

std::optional<QStringList> idCharacters(const QString &sfzh)
{
    // blanks stored around the number are no characters of it
    const QString id = sfzh.trimmed();
    const int length = id.size();
    if (length != 18 && length != 15)
        return std::nullopt;
    // Always eighteen entries, so callers can index 0 to 17 without asking for the length. For 15
    // characters, entries 15, 16 and 17 are empty texts.
    QStringList out;
    for (int i = 0; i < 18; ++i)
        out << (i < length ? id.mid(i, 1) : QString(QLatin1String("")));
    return out;
}

// Asks idCharacters itself, so the refusal and the filling of the boxes cannot disagree on what
// fits. A number of blanks only counts as missing; for another length the message gives the size
// after trimming.
QString idRefusal(const QString &name, const QString &sfzh)
{
    if (idCharacters(sfzh))
        return QString();
    if (sfzh.trimmed().isEmpty())
        return QStringLiteral("学员“%1”没有身份证号，无法打印。请先在学员登记中填写。").arg(name);
    return QStringLiteral("学员“%1”的身份证号“%2”是%3位，应为15位或18位，无法打印。请先在学员登记中改正。")
        .arg(name, sfzh.trimmed())
        .arg(sfzh.trimmed().size());
}

int fillBuffer(Tdbhouse &dbh, db::Query &list, bool all, QString *refusal)
{
    if (!hasRows(list))
        return 0;
    // every student checked before the buffer is touched: a form with empty ID boxes is no form
    const int current = list.recNo();
    // With all the loop runs over the whole list; otherwise over one row, for example from 3 to
    // below 4 when the current row is 3. A refusal returns without moving the cursor back, which
    // leaves the list on the student to correct.
    for (int r = all ? 0 : current; r < (all ? list.recordCount() : current + 1); ++r) {
        list.setRecNo(r);
        const QString why = idRefusal(field(list, "xyxm"), field(list, "sfzh"));
        if (!why.isEmpty()) {
            if (refusal)
                *refusal = why;
            return 0;
        }
    }
    // The check moved the cursor; the single-student branch below must insert the row that was
    // current at the call.
    list.setRecNo(current);
    int written = 0;
    {
        // The delete and the inserts belong to one transaction, so a failed insert does not leave
        // the buffer emptied or half filled.
        db::Transaction tx(dbh.adoacccon);
        dbh.bdqup.close();
        dbh.bdqup.setSql(QStringLiteral("delete from tb_sqb"));
        dbh.bdqup.execSql();
        if (all) {
            for (list.first(); !list.eof(); list.next()) {
                insertBufferRow(dbh.bdqins, list);
                ++written;
            }
            // The loop ended past the last row, so the list is set back on a student.
            list.first();
        } else {
            insertBufferRow(dbh.bdqins, list);
            written = 1;
        }
        dbh.bdqins.close();
        tx.commit();
    }
    dbh.qkdstzm.close();
    dbh.qkdstsq.close();
    return written;
}

QString sheetTemplate(Sheet s)
{
    switch (s) {
    case Sheet::CertificateFront:
        return QStringLiteral("机动车驾驶人身体条件证明.xls");
    case Sheet::CertificateBack:
        return QStringLiteral("机动车驾驶人身体条件证明反面.xls");
    case Sheet::ApplicationFront:
        return QStringLiteral("机动车驾驶证申请表.xls");
    case Sheet::ApplicationBack:
        return QStringLiteral("机动车驾驶证申请表反面.xls");
    }
    return {};
}

// The name depends on the side of the form, not on the student, so each student's copy takes the
// place of the one before.
QString sheetCopy(Sheet s)
{
    switch (s) {
    case Sheet::CertificateFront:
        return QStringLiteral("3.xls");
    case Sheet::CertificateBack:
        return QStringLiteral("6.xls");
    case Sheet::ApplicationFront:
        return QStringLiteral("4.xls");
    case Sheet::ApplicationBack:
        return QStringLiteral("5.xls");
    }
    return {};
}

// The back sides match neither branch and stay as the template has them. Cells given empty text
// are written too, which clears whatever the template holds there.
void fillSheet(Spreadsheet &sheet, Sheet s, const db::Query &list)
{
    const QString empty;
    if (s == Sheet::CertificateFront) {
        sheet.setCellText(4, 4, field(list, "xyxm"));
        sheet.setCellText(4, 8, field(list, "xb"));
        sheet.setCellText(4, 14, field(list, "csrq"));
        writeId(sheet, 5, 11, field(list, "sfzh"));
        sheet.setCellText(6, 5, field(list, "bkcx"));
        sheet.setCellText(6, 14, empty);
        sheet.setCellText(7, 4, field(list, "jtaddr"));
        sheet.setCellText(7, 14, field(list, "lxdh"));
    } else if (s == Sheet::ApplicationFront) {
        sheet.setCellText(1, 18, empty);
        sheet.setCellText(3, 25, field(list, "dabh"));
        sheet.setCellText(4, 3, field(list, "xyxm"));
        sheet.setCellText(4, 14, field(list, "xb"));
        sheet.setCellText(4, 19, field(list, "csrq"));
        writeId(sheet, 5, 7, field(list, "sfzh"));
        sheet.setCellText(6, 3, empty);
        // These are the same eighteen columns, 7 to 24, that the ID number takes in the row above.
        for (int c = 7; c <= 24; ++c)
            sheet.setCellText(6, c, empty);
        sheet.setCellText(7, 3, field(list, "jtaddr"));
        sheet.setCellText(8, 3, field(list, "lxdh"));
    }
}

int printSheets(db::Query &list, Sheet s, const std::function<void(const Spreadsheet &)> &print)
{
    if (!hasRows(list))
        return 0;
    const QString source = AppPaths::programFile(QStringLiteral("excel/") + sheetTemplate(s));
    const QString copy = AppPaths::programFile(sheetCopy(s));
    int printed = 0;
    // A continue in the body still runs list.next(), so a student whose copy cannot be made is
    // passed over and the rest go on. Afterwards the list stands past its last row.
    for (list.first(); !list.eof(); list.next()) {
        // a copy left by an earlier student must never go out under this one's name
        QFile::remove(copy);
        {
            Spreadsheet sheet;
            if (!sheet.open(source))
                continue;
            fillSheet(sheet, s, list);
            if (!sheet.saveAs(copy))
                continue;
        }
        // The copy is read back from disk into a fresh workbook, after the inner block has ended
        // the life of the one that wrote it.
        Spreadsheet filled;
        if (filled.open(copy)) {
            print(filled);
            ++printed;
        }
    }
    return printed;
}

} // namespace ExamForms
