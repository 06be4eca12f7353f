/*
 * Turns the editor's texts into one checked and typed student record, stores it and reads it back.
 * The table in fields() drives both directions: prepare walks it to convert each text by its Kind,
 * and fromRow walks it to fetch the texts again. prepare does its checks and conversions without a
 * database connection and fills a Prepared; write takes that Prepared and stores it in one
 * transaction, so it belongs after a prepare that returned ok. The record and its photo are loaded
 * separately, from xjx_xyb and x_xpb.
 */
#include "students/StudentRecord.h"

#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/helpers/Jpeg.h"
#include "core/StudentNameOrder.h"
#include "core/helpers/Money.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

#include <cmath>

namespace StudentRecord {

using K = Kind;

// The order matters: prepare stops at the first field that fails to convert, so the upper row is
// reported first. The list is static, so the Field pointers handed out by the two lookups below
// stay valid. Similar columns can differ in kind: a blank km1bkje1 is stored as Null, a blank
// km2bkje1 as 0.
const QVector<Field> &fields()
{
    static const QVector<Field> list = {
        {"Edit1", "xyxm", K::Text, "姓名"},
        {"ComboBox1", "xb", K::Text, "性别"},
        {"Edit16", "csrq", K::DateText, "出生日期"},
        {"ComboBox2", "bkcx", K::Text, "报考车型"},
        {"Edit2", "jtaddr", K::Text, "住址"},
        {"Edit3", "bmrq", K::Date, "报名日期"},
        {"Edit4", "sfzh", K::Text, "身份证号"},
        {"Edit5", "lxdh", K::Text, "联系电话"},
        {"Edit57", "gddh", K::Text, "固定电话"},
        {"Edit58", "yzbm", K::Text, "邮政编码"},
        {"Edit53", "dabh", K::Text, "档案编号"},
        {"ComboBox31", "bjmc", K::Text, "班型"},
        {"Edit8", "xfje", K::Money0, "学费"},
        {"Edit65", "yfkje", K::Money0, "已付款金额"},
        {"Edit66", "qkje", K::Money0, "欠款金额"},
        {"Edit67", "bkje", K::Money0, "补考金额"},
        {"Edit68", "qtje", K::Money0, "已付其它费用"},
        {"Edit9", "km1slrq", K::Date, "科目1受理时间"},
        {"Edit10", "km1jnzrq", K::Date, "技能证时间"},
        {"Edit11", "km1pxrq", K::Date, "科目1培训时间"},
        {"ComboBox4", "km1pxcjf", K::YesNo, "科目1培训是否参加"},
        {"Edit12", "km2pxrq", K::Date, "科目2培训时间"},
        {"ComboBox5", "km2pxcjf", K::YesNo, "科目2培训是否参加"},
        {"Edit13", "km3pxrq", K::Date, "科目3培训时间"},
        {"ComboBox6", "km3pxcjf", K::YesNo, "科目3培训是否参加"},
        {"Edit14", "km1yyksrq", K::Date, "科目1预约考试时间"},
        {"ComboBox7", "km1yyksjgf", K::YesNo, "科目1预约考试是否及格"},
        {"Edit15", "km1bkksrq1", K::Date, "科目1补考考试时间1"},
        {"ComboBox8", "km1bkksjgf1", K::YesNo, "科目1补考1是否及格"},
        {"Edit17", "km1bkyy1", K::Text, "科目1补考原因1"},
        {"Edit55", "km1bkje1", K::MoneyNull, "科目1补考金额1"},
        {"Edit18", "km1bkksrq2", K::Date, "科目1补考考试时间2"},
        {"ComboBox9", "km1bkksjgf2", K::YesNo, "科目1补考2是否及格"},
        {"Edit20", "km1bkyy2", K::Text, "科目1补考原因2"},
        {"Edit56", "km1bkje2", K::MoneyNull, "科目1补考金额2"},
        {"Edit21", "km1pbrq", K::Date, "批班时间"},
        {"Edit22", "km2yyksrq", K::Date, "科目2预约考试时间"},
        {"ComboBox10", "km2yyksjgf", K::YesNo, "科目2预约考试是否及格"},
        {"Edit6", "jlcph", K::Text, "科目2教练车牌号"},
        {"Edit7", "jlxm", K::Text, "科目2教练姓名"},
        {"ComboBox3", "sfwd", K::YesNo, "是否外地"},
        {"Edit25", "km2bkksrq1", K::Date, "科目2补考考试时间1"},
        {"ComboBox11", "km2bkksjgf1", K::YesNo, "科目2补考1是否及格"},
        {"Edit27", "km2bkyy1", K::Text, "科目2补考原因1"},
        {"Edit26", "km2bkje1", K::Money0, "科目2补考金额1"},
        {"Edit63", "ksxh2", K::Text, "科目2考试序号"},
        {"Edit28", "km2bkksrq2", K::Date, "科目2补考考试时间2"},
        {"ComboBox12", "km2bkksjgf2", K::YesNo, "科目2补考2是否及格"},
        {"Edit30", "km2bkyy2", K::Text, "科目2补考原因2"},
        {"Edit29", "km2bkje2", K::Money0, "科目2补考金额2"},
        {"Edit33", "km2bkksrq3", K::Date, "科目2补考考试时间3"},
        {"ComboBox18", "km2bkksjgf3", K::YesNo, "科目2补考3是否及格"},
        {"Edit43", "km2bkyy3", K::Text, "科目2补考原因3"},
        {"Edit42", "km2bkje3", K::Money0, "科目2补考金额3"},
        {"Edit44", "km2bkksrq4", K::Date, "科目2补考考试时间4"},
        {"ComboBox19", "km2bkksjgf4", K::YesNo, "科目2补考4是否及格"},
        {"Edit46", "km2bkyy4", K::Text, "科目2补考原因4"},
        {"Edit45", "km2bkje4", K::Money0, "科目2补考金额4"},
        {"Edit31", "km3yyksrq", K::Date, "科目3预约考试时间"},
        {"ComboBox13", "km3yyksjgf", K::YesNo, "科目3预约考试是否及格"},
        {"Edit59", "cphm3", K::Text, "科目3教练车牌号"},
        {"Edit54", "jlxm3", K::Text, "科目3教练姓名"},
        {"Edit35", "km3bkksrq1", K::Date, "科目3补考考试时间1"},
        {"ComboBox15", "km3bkksjgf1", K::YesNo, "科目3补考1是否及格"},
        {"Edit38", "km3bkyy1", K::Text, "科目3补考原因1"},
        {"Edit37", "km3bkje1", K::Money0, "科目3补考金额1"},
        {"Edit64", "ksxh3", K::Text, "科目3考试序号"},
        {"Edit34", "km3bkksrq2", K::Date, "科目3补考考试时间2"},
        {"ComboBox14", "km3bkksjgf2", K::YesNo, "科目3补考2是否及格"},
        {"Edit39", "km3bkyy2", K::Text, "科目3补考原因2"},
        {"Edit36", "km3bkje2", K::Money0, "科目3补考金额2"},
        {"Edit47", "km3bkksrq3", K::Date, "科目3补考考试时间3"},
        {"ComboBox20", "km3bkksjgf3", K::YesNo, "科目3补考3是否及格"},
        {"Edit49", "km3bkyy3", K::Text, "科目3补考原因3"},
        {"Edit48", "km3bkje3", K::Money0, "科目3补考金额3"},
        {"Edit50", "km3bkksrq4", K::Date, "科目3补考考试时间4"},
        {"ComboBox21", "km3bkksjgf4", K::YesNo, "科目3补考4是否及格"},
        {"Edit52", "km3bkyy4", K::Text, "科目3补考原因4"},
        {"Edit51", "km3bkje4", K::Money0, "科目3补考金额4"},
        {"Edit19", "km4yyksrq", K::Date, "科目4预约考试时间"},
        {"ComboBox16", "km4yyksjgf", K::YesNo, "科目4预约考试是否及格"},
        {"Edit23", "km4bkksrq1", K::Date, "科目4补考考试时间1"},
        {"ComboBox17", "km4bkksjgf1", K::YesNo, "科目4补考1是否及格"},
        {"Edit32", "km4bkyy1", K::Text, "科目4补考原因1"},
        {"Edit24", "km4bkje1", K::Money0, "科目4补考金额1"},
        {"Edit60", "km4bkksrq2", K::Date, "科目4补考考试时间2"},
        {"ComboBox22", "km4bkksjgf2", K::YesNo, "科目4补考2是否及格"},
        {"Edit62", "km4bkyy2", K::Text, "科目4补考原因2"},
        {"Edit61", "km4bkje2", K::MoneyNull, "科目4补考金额2"},
        {"Edit40", "jszcbrq", K::DateText, "出本日期"},
        {"cblz", "sflq", K::Check, "是否已领走"},
        {"Edit41", "lqr", K::Text, "领取人"},
        {"Memo1", "bzsm", K::Text, "备注"},
    };
    return list;
}

// Ignores case, unlike fieldByControl, which needs the exact control name. An unlisted column
// gives nullptr.
const Field *fieldByColumn(const QString &column)
{
    for (const Field &f : fields())
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const Field *fieldByControl(const QString &control)
{
    for (const Field &f : fields())
        if (control == QLatin1String(f.control))
            return &f;
    return nullptr;
}

// Each entry holds the result column first and the date column second; both are strings, so a swap
// would still compile. passDates relies on the retakes coming in ascending order.
QVector<Slot> slotsOf(int subject)
{
    QVector<Slot> out;
    out.append({QStringLiteral("km%1yyksjgf").arg(subject), QStringLiteral("km%1yyksrq").arg(subject)});
    for (int n = 1; n <= Schema::retakeSlots(subject); ++n)
        out.append({QStringLiteral("km%1bkksjgf%2").arg(subject).arg(n),
                    QStringLiteral("km%1bkksrq%2").arg(subject).arg(n)});
    return out;
}

const QStringList &listedReasonColumns()
{
    // the later retakes of subjects 2 and 3 and those of subject 4 stay off the list
    static const QStringList cols = {QStringLiteral("km1bkyy1"), QStringLiteral("km1bkyy2"),
                                     QStringLiteral("km2bkyy1"), QStringLiteral("km2bkyy2"),
                                     QStringLiteral("km3bkyy1"), QStringLiteral("km3bkyy2")};
    return cols;
}

QString defaultPhotoPath()
{
    return AppPaths::programFile(QStringLiteral("zhaop.bmp"));
}

static QString control(const char *column)
{
    const Field *f = fieldByColumn(QLatin1String(column));
    return f ? QLatin1String(f->control) : QString();
}

static TypedText::NumberRule ruleOf(const Field &f)
{
    // the tuition is typed; the other amounts are totals and fees the program
    // filled in, a negative balance (paid more than the tuition) included
    if (QLatin1String(f.column) == QLatin1String("xfje"))
        return TypedText::moneyRule(TypedText::Sign::NotNegative);
    return TypedText::decimalRule();
}

void trimIdentity(Values &v)
{
    // A text of blanks becomes an empty one, so validate and the row built by prepare see the same
    // value.
    for (const QString col : {QStringLiteral("xyxm"), QStringLiteral("sfzh")})
        v.set(col, TypedText::name(v.get(col)).value_or(QString()));
}

// Returns at the first failure, so one message and one control to focus come back at a time. The
// ID is tested twice, to give an empty number a different message from one of the wrong form.
Problem validate(const Values &v)
{
    // a field of blanks is as empty as an empty one
    if (!TypedText::name(v.get(QStringLiteral("xyxm"))))
        return {QStringLiteral("姓名不能为空！"), control("xyxm")};
    if (TypedText::isBlank(v.get(QStringLiteral("bmrq"))))
        return {QStringLiteral("报名日期不能为空！"), control("bmrq")};
    const QString id = v.get(QStringLiteral("sfzh"));
    if (!TypedText::name(id))
        return {QStringLiteral("身份证号不能为空！"), control("sfzh")};
    if (!TypedText::idNumber(id))
        return {QStringLiteral("身份证号长度应为15位或18位！"), control("sfzh")};
    const QString fee = v.get(QStringLiteral("xfje"));
    if (TypedText::isBlank(fee))
        return {QStringLiteral("学费不能为空！"), control("xfje")};
    // The dereference relies on xfje staying in the fields() table.
    const std::optional<double> amount = TypedText::tryNumber(fee, ruleOf(*fieldByColumn(QStringLiteral("xfje"))));
    if (!amount)
        return {TypedText::refusal(QStringLiteral("学费"), fee, QStringLiteral("金额")), control("xfje")};
    if (*amount == 0)
        return {QStringLiteral("学费不能为0"), control("xfje")};
    return {};
}

// A later slot overwrites an earlier one. If the first exam of subject 2 failed and retake 1 reads
// "是" with 2024-03-05, out[1] becomes "2024-03-05"; a "是" on retake 2 would replace that, even
// with an empty date.
std::array<QString, 4> passDates(const Values &v)
{
    std::array<QString, 4> out;
    for (int k = 1; k <= 4; ++k)
        for (const Slot &s : slotsOf(k))
            if (v.get(s.result) == QStringLiteral("是"))
                out[k - 1] = v.get(s.date);
    return out;
}

// Works on a copy, so the trimming does not reach the caller's values. out is untouched when
// validate fails but may be half filled when a later field or the photo fails; use it only when
// the returned Problem is ok.
Problem prepare(const Values &typed, Prepared &out)
{
    Values v = typed;
    trimIdentity(v);
    Problem p = validate(v);
    if (!p.ok())
        return p;
    out = Prepared();
    out.sfzh = v.get(QStringLiteral("sfzh"));
    for (const Field &f : fields()) {
        const QString col = QLatin1String(f.column);
        const QString text = v.get(col);
        const QString label = QString::fromUtf8(f.label);
        // Stays an empty QVariant unless a case below assigns it, which is how a blank Date or
        // MoneyNull field becomes Null.
        QVariant value;
        switch (f.kind) {
        case K::Text:
        case K::DateText:
        case K::YesNo:
            value = text;
            break;
        case K::Check:
            // Anything but "是", an empty text included, is stored as "否".
            value = text == QStringLiteral("是") ? QStringLiteral("是") : QStringLiteral("否");
            break;
        case K::Date:
            if (!TypedText::isBlank(text)) {
                const QDate d = TypedText::tryDate(text);
                if (!d.isValid())
                    return {TypedText::refusal(label, text, QStringLiteral("日期")), QLatin1String(f.control)};
                value = d;
            }
            break;
        case K::Money0:
        case K::MoneyNull:
            if (TypedText::isBlank(text)) {
                if (f.kind == K::Money0)
                    value = 0.0;
            } else {
                const TypedText::NumberRule rule = ruleOf(f);
                const std::optional<double> d = TypedText::tryNumber(text, rule);
                if (!d)
                    return {TypedText::refusal(label, text, rule.kind), QLatin1String(f.control)};
                value = *d;
            }
            break;
        }
        out.row.insert(col, value);
    }
    // Built from the trimmed name; the search in TFormbjtx matches this column as well as xyxm.
    out.row.insert(QStringLiteral("pyzjh"), GetPinyinInitials(v.get(QStringLiteral("xyxm"))));

    const std::array<QString, 4> pass = passDates(v);
    for (int k = 0; k < 4; ++k) {
        QVariant value;
        if (!pass[k].trimmed().isEmpty())
            value = TypedText::tryDate(pass[k]); // the slot's date field converted above
        // Inserted even without a pass, so that withdrawing a result also clears the stored pass
        // date. Index 0 goes to km1hgsj, index 3 to km4hgsj.
        out.row.insert(QStringLiteral("km%1hgsj").arg(k + 1), value);
    }

    for (const QString &col : listedReasonColumns())
        out.reasons.append(v.get(col));

    Jpeg::Photo photo{v.photo, v.photoJpeg};
    // A record without a picture gets the default one. If that file cannot be read the save is
    // refused, and the control stays empty because no field is at fault.
    if (photo.isNull()) {
        // only stored, never shown: read at the smallest size
        photo = Jpeg::photoFromFile(defaultPhotoPath(), QSize(1, 1));
        if (photo.isNull())
            return {QStringLiteral("默认照片文件%1无法读取，学员未保存！").arg(defaultPhotoPath()), QString()};
    }
    out.photoJpeg = photo.bytes();
    if (out.photoJpeg.isEmpty())
        return {QStringLiteral("照片无法转换为JPEG格式，学员未保存！"), QString()};
    return {};
}

// An empty name comes back both for an unknown ID and for a student stored without a name; found
// tells the two apart and may be nullptr.
QString registeredName(db::Connection &c, const QString &sfzh, bool *found)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select xyxm from xjx_xyb where sfzh= :sfzh"));
    q.setParam(QStringLiteral("sfzh"), sfzh);
    q.open();
    const bool any = !q.isEmpty();
    if (found)
        *found = any;
    return any ? q.text(QStringLiteral("xyxm")) : QString();
}

QString replaceQuestion(const QString &sfzh, const QString &name)
{
    return QStringLiteral("身份证号%1已登记为学员“%2”，要用现在录入的内容替换该学员的记录和照片吗？").arg(sfzh, name);
}

// Counts through a query of its own, so write's run still holds the register statement that its
// error reports.
static int storedRows(db::Connection &c, const QString &sfzh)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("sfzh"), sfzh);
    return int(q.countRows(QStringLiteral("xjx_xyb"), QStringLiteral("sfzh= :sfzh")));
}

// Stores the register row, then new reasons, the photo and the totals. The commit comes last, so
// an exception from any step leaves before it and none of the earlier steps is kept.
StudentBalances write(db::Connection &c, const Prepared &p)
{
    db::Transaction tx(c);
    QVariantHash row = p.row;
    const QString sfzh = p.sfzh;
    StudentNameOrder::addKey(row);
    QStringList cols = row.keys();
    // A hash has no fixed key order; sorting gives the statement the same column order on each
    // save.
    cols.sort();
    db::Row values;
    for (const QString &col : cols)
        values.append({col, row.value(col)});

    // A stored student is updated in place: every column the save does not
    // write keeps its value byte for byte (the row id lists find him by, the
    // drop-out flag, the receipt's columns, whatever another tool keeps).
    // An earlier release may have registered the ID twice: the first row stays.
    db::Query run(&c);
    run.setParam(QStringLiteral("key"), sfzh);
    run.putRow(QStringLiteral("xjx_xyb"), values, QStringLiteral("sfzh= :key"));
    // a trigger of another tool may have written a second row
    const int held = storedRows(c, sfzh);
    // With 0 rows the student was not stored, with 2 the ID is held twice; either way the whole
    // save is abandoned.
    if (held != 1)
        throw db::DbError::notWritten(run.sql(), held, 1);

    db::Query look(&c);
    look.setSql(QStringLiteral("select count(*) as n from xjx_bkyyb where bkyy= :bkyy"));
    // Each reason is looked up just before its insert, so a new text typed into two reason fields
    // is added once: the second lookup already counts the row inserted for the first.
    for (const QString &reason : p.reasons) {
        look.setParam(QStringLiteral("bkyy"), reason);
        look.open();
        const bool known = look.integer(QStringLiteral("n")) > 0;
        look.close();
        if (known)
            continue;
        run.clearParams();
        run.insertRow(QStringLiteral("xjx_bkyyb"), {{QStringLiteral("bkyy"), reason}});
    }

    // The key has to be bound again, because the loop clears the parameters whenever it inserts a
    // reason.
    run.clearParams();
    run.setParam(QStringLiteral("key"), sfzh);
    run.putRow(QStringLiteral("x_xpb"), {{QStringLiteral("sfzh"), sfzh}, {QStringLiteral("xp"), p.photoJpeg}},
               QStringLiteral("sfzh= :key"));

    // Uses the same connection before the commit, so the totals take in the row just written and
    // are kept or dropped together with it.
    const StudentBalances b = RecomputeStudentBalances(c, sfzh);
    tx.commit();
    return b;
}

// The query need not carry every column. A field whose column is absent is left out and later
// reads as an empty text, which prepare would treat as blank.
Values fromRow(const db::Query &row)
{
    Values v;
    for (const Field &f : fields()) {
        const QString col = QLatin1String(f.column);
        if (row.fieldIndex(col) < 0)
            continue;
        QString t = row.text(col);
        // "2024-03-05 00:00:00" becomes "2024-03-05".
        if (f.kind == K::Date && t.size() > 10)
            t = t.left(10); // a stored time of day is not part of a date field
        v.set(col, t);
    }
    return v;
}

// Only the key is taken from the list row; the record itself is read from xjx_xyb, so the list may
// show fewer columns. out is left alone when no row is found.
bool loadStored(db::Connection &c, const db::Query &listRow, Values &out)
{
    const bool byId = listRow.fieldIndex(QStringLiteral("iid")) >= 0;
    const QString key = byId ? QStringLiteral("iid") : QStringLiteral("sfzh");
    db::Query q(&c);
    if (!db::openStoredRow(q, QStringLiteral("xjx_xyb"), key, listRow.value(key)))
        return false;
    out = fromRow(q);
    return true;
}

// Drops the stored bytes; code that will save the photo again needs storedPhoto.
QImage loadPhoto(db::Connection &c, const QString &sfzh, const QSize &shown)
{
    return storedPhoto(c, sfzh, shown).image;
}

// An empty Photo comes back when the student has no photo row or the bytes give no image; prepare
// would then use the default picture. The size in shown goes to the decoder only, while the bytes
// are passed on as read.
Jpeg::Photo storedPhoto(db::Connection &c, const QString &sfzh, const QSize &shown)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select xp from x_xpb where sfzh= :sfzh"));
    q.setParam(QStringLiteral("sfzh"), sfzh);
    q.open();
    if (q.isEmpty())
        return {};
    // only a JPEG is a stored photo
    const QByteArray bytes = q.blob(QStringLiteral("xp"));
    const Jpeg::Decoded d = Jpeg::decode(bytes, shown);
    return d.image.isNull() ? Jpeg::Photo() : Jpeg::Photo{d.image, bytes, d.fault};
}

} // namespace StudentRecord
