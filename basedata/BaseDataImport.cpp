#include "basedata/BaseDataImport.h"

#include "basedata/NumberText.h"
#include "core/AppPaths.h"
#include "core/Database.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/Spreadsheet.h"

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

namespace {

QString cell(const Spreadsheet &sheet, int row, int column)
{
    return sheet.cellText(row, column).trimmed();
}

void deleteKey(db::Connection &c, Kind kind, const QString &key)
{
    db::Query q(&c);
    if (kind == Kind::ServiceTypes) {
        q.setSql(QStringLiteral("delete from jx_fwlxb where lxmc= :lxmc "));
        q.setParam(QStringLiteral("lxmc"), key);
    } else {
        q.setSql(QStringLiteral("delete from jx_xxcxb where xxcx= :xxcx "));
        q.setParam(QStringLiteral("xxcx"), key);
    }
    q.execSql();
}

void importServiceType(db::Connection &c, const Spreadsheet &sheet, int row, const QString &key)
{
    // convert before the old row goes, so a bad fee cannot lose it
    const double sfbz = NumberText::toNumberOrZero(cell(sheet, row, 3));
    db::Transaction tx(c);
    deleteKey(c, Kind::ServiceTypes, key);
    db::Query q(&c);
    q.addSql(QStringLiteral("insert into jx_fwlxb(Lxmc,pyzjh,Fwbz,Sfbz,bz )"));
    q.addSql(QStringLiteral(" values(:Lxmc,:pyzjh,:Fwbz,:Sfbz,:bz )"));
    q.setParam(QStringLiteral("Lxmc"), key);
    q.setParam(QStringLiteral("pyzjh"), GetPinyinInitials(key));
    q.setParam(QStringLiteral("Fwbz"), cell(sheet, row, 2));
    q.setParam(QStringLiteral("Sfbz"), sfbz);
    q.setParam(QStringLiteral("bz"), cell(sheet, row, 4));
    q.execSql();
    tx.commit();
}

void importLearnerVehicleType(db::Connection &c, const Spreadsheet &sheet, int row, const QString &key)
{
    const double sfbz = NumberText::toNumberOrZero(cell(sheet, row, 2));
    db::Transaction tx(c);
    deleteKey(c, Kind::LearnerVehicleTypes, key);
    db::Query q(&c);
    q.addSql(QStringLiteral("insert into jx_xxcxb(xxcx,sfbz,bz )"));
    q.addSql(QStringLiteral(" values(:xxcx,:sfbz,:bz)"));
    q.setParam(QStringLiteral("xxcx"), key);
    q.setParam(QStringLiteral("sfbz"), sfbz);
    q.setParam(QStringLiteral("bz"), cell(sheet, row, 3));
    q.execSql();
    tx.commit();
}

} // namespace

int importSheet(db::Connection &c, const Spreadsheet &sheet, Kind kind, const Progress &progress)
{
    const int rows = sheet.usedRows();
    if (progress.start)
        progress.start(rows);
    int written = 0;
    for (int row = 2; row <= rows; ++row) {
        if (progress.step)
            progress.step(row);
        const QString key = cell(sheet, row, 1);
        if (key.isEmpty()) {
            // an empty key ends the sheet, after its delete as every row has one
            deleteKey(c, kind, key);
            if (progress.step)
                progress.step(rows);
            break;
        }
        if (kind == Kind::ServiceTypes)
            importServiceType(c, sheet, row, key);
        else
            importLearnerVehicleType(c, sheet, row, key);
        ++written;
    }
    return written;
}

} // namespace BaseDataImport
