/*
 * Loads service types or learner-vehicle types from a workbook sheet into their database table, in
 * two passes. The first pass checks the titles and reads the rows into memory, where the first
 * refused cell throws. The second pass deletes and inserts key by key inside one transaction,
 * reporting progress in sheet row numbers. Kind picks the titles, the column numbers, the table
 * and the texts throughout, so a new kind needs a branch in each of those places.
 */
#include "basedata/BaseDataImport.h"

#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/Spreadsheet.h"
#include "core/helpers/TypedText.h"

namespace BaseDataImport {

QString sampleFileName(Kind kind)
{
    return kind == Kind::ServiceTypes ? QStringLiteral("学员信息.xls") : QStringLiteral("学习车型.xls");
}

QString sampleFolder()
{
    return AppPaths::programFile(QStringLiteral("excel/dygs"));
}

QString samplePath(Kind kind)
{
    return sampleFolder() + QLatin1Char('/') + sampleFileName(kind);
}

QString confirmText(Kind kind)
{
    return kind == Kind::ServiceTypes
               ? QStringLiteral("您确定要重新导入服务类型信息数据吗，如果是则原有服务类型数据会被清除")
               : QStringLiteral("您确定要重新导入学习车型信息数据吗，如果是则原有学习车型数据会被清除");
}

// The order here is the column order of the sheet. readRows uses fixed column numbers that follow
// it, and field() looks up a title by column number, so a title moved here needs the same move
// there.
QStringList expectedTitles(Kind kind)
{
    if (kind == Kind::ServiceTypes)
        return {QStringLiteral("类型名称"), QStringLiteral("服务标准"), QStringLiteral("收费标准"), QStringLiteral("备注")};
    return {QStringLiteral("学习车型"), QStringLiteral("收费标准"), QStringLiteral("备注")};
}

namespace {

// One checked data row, kept in memory between the two passes. standard stays empty for
// learner-vehicle types, whose sheet has no such column.
struct Row {
    QString key, standard, remark;
    double fee = 0;
};

QString place(int row, int column)
{
    return QStringLiteral("第%1行第%2列").arg(row).arg(column);
}

// The cell and its column's title, for a refusal.
QString field(Kind kind, int row, int column)
{
    return place(row, column) + QStringLiteral("（%1）").arg(expectedTitles(kind).value(column - 1));
}

QString cell(const Spreadsheet &sheet, Kind kind, int row, int column)
{
    // it reads as empty: taken as it reads, it would end the sheet or store a fee of 0
    if (sheet.isFormulaWithoutResult(row, column))
        throw ConversionError(field(kind, row, column) + QStringLiteral("的公式没有可用的计算结果，请在Excel中计算并保存后再导入！"));
    return sheet.cellText(row, column).trimmed();
}

void checkTitles(const Spreadsheet &sheet, Kind kind)
{
    const QStringList titles = expectedTitles(kind);
    for (int i = 0; i < titles.size(); ++i) {
        // The list counts from 0 and the sheet from 1, so titles[1] is compared with column 2.
        // Blanks around a title are forgiven because cell() trims; otherwise the match is exact.
        const QString found = cell(sheet, kind, 1, i + 1);
        if (found != titles[i])
            throw ConversionError(QStringLiteral("%1的标题应为“%2”，而不是“%3”！")
                                      .arg(place(1, i + 1), titles[i], found));
    }
}

// Every row up to the last used row or the first empty key, each fee read;
// the first refused cell throws.
QVector<Row> readRows(const Spreadsheet &sheet, Kind kind, int *emptyKeyRow)
{
    // Service types have 服务标准 in column 2, which moves their fee to column 3.
    const int feeColumn = kind == Kind::ServiceTypes ? 3 : 2;
    QVector<Row> rows;
    *emptyKeyRow = 0;
    const int used = sheet.usedRows();
    for (int r = 2; r <= used; ++r) {
        Row row;
        row.key = cell(sheet, kind, r, 1);
        // A key of blanks counts as empty, since cell() trims it. Rows below it are neither
        // checked nor imported.
        if (row.key.isEmpty()) {
            *emptyKeyRow = r;
            break;
        }
        // An empty fee cell becomes 0. The cell's description goes along so that a refusal can
        // name the row, column and title.
        row.fee = TypedText::moneyOrEmpty(cell(sheet, kind, r, feeColumn), TypedText::Sign::Any, field(kind, r, feeColumn))
                      .value_or(0);
        if (kind == Kind::ServiceTypes) {
            row.standard = cell(sheet, kind, r, 2);
            row.remark = cell(sheet, kind, r, 4);
        } else {
            row.remark = cell(sheet, kind, r, 3);
        }
        rows.append(row);
    }
    return rows;
}

void deleteKey(db::Connection &c, Kind kind, const QString &key)
{
    db::Query q(&c);
    q.setParam(QStringLiteral("key"), key);
    if (kind == Kind::ServiceTypes)
        q.deleteRows(QStringLiteral("jx_fwlxb"), QStringLiteral("lxmc= :key "));
    else
        q.deleteRows(QStringLiteral("jx_xxcxb"), QStringLiteral("xxcx= :key "));
}

// Only service types store pinyin initials, worked out here from the key because the sheet has no
// column for them.
void insertKey(db::Connection &c, Kind kind, const Row &row)
{
    db::Query q(&c);
    if (kind == Kind::ServiceTypes)
        q.insertRow(QStringLiteral("jx_fwlxb"), {{QStringLiteral("Lxmc"), row.key},
                                                 {QStringLiteral("pyzjh"), GetPinyinInitials(row.key)},
                                                 {QStringLiteral("Fwbz"), row.standard},
                                                 {QStringLiteral("Sfbz"), row.fee},
                                                 {QStringLiteral("bz"), row.remark}});
    else
        q.insertRow(QStringLiteral("jx_xxcxb"), {{QStringLiteral("xxcx"), row.key},
                                                 {QStringLiteral("sfbz"), row.fee},
                                                 {QStringLiteral("bz"), row.remark}});
}

} // namespace

int importSheet(db::Connection &c, const Spreadsheet &sheet, Kind kind, const Progress &progress)
{
    checkTitles(sheet, kind);
    int emptyKeyRow = 0;
    const QVector<Row> rows = readRows(sheet, kind, &emptyKeyRow);
    const int used = sheet.usedRows();
    // Both callbacks are optional, and calling an empty std::function would throw, hence the test
    // before each call.
    if (progress.start)
        progress.start(used);
    db::Transaction tx(c);
    for (int i = 0; i < rows.size(); ++i) {
        // rows has no gaps, as reading stops at the first empty key, so rows[0] is sheet row 2 and
        // rows[3] is sheet row 5.
        if (progress.step)
            progress.step(i + 2);
        // Deleting just before each insert also settles duplicates within the sheet: of two rows
        // with the same key and fees 100 and 200, the second removes the first and 200 remains.
        // The returned count still includes both.
        deleteKey(c, kind, rows[i].key);
        insertKey(c, kind, rows[i]);
    }
    if (emptyKeyRow) {
        if (progress.step)
            progress.step(emptyKeyRow);
        // an empty key ends the sheet, after its delete as every row has one
        deleteKey(c, kind, QString());
        // Brings the progress to its maximum when the sheet ended early: with 10 used rows and an
        // empty key in row 6, the steps are 2 to 5, then 6, then 10.
        if (progress.step)
            progress.step(used);
    }
    tx.commit();
    return int(rows.size());
}

} // namespace BaseDataImport
