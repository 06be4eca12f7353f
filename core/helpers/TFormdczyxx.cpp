/*
 * Configures the shared pick list for memo phrases in x_zyb, held in dbhouse->qzy. The search
 * needs the PINYIN collation on the database connection.
 */
#include "core/helpers/TFormdczyxx.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdczyxx()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdczyxx");
    s.caption = QStringLiteral("摘要信息查询");
    s.query = &dbhouse->qzy;
    s.columns = {
        {QStringLiteral("zymc"), QStringLiteral("摘要名称")}};
    s.searchLabel = QStringLiteral("摘要名称(支持模糊查询)");
    s.searchSql = QStringLiteral("select * from x_zyb where zymc like :zymc escape '\\' order by zymc collate PINYIN ");
    s.searchParams = {QStringLiteral("zymc")};
    s.match = PickList::Match::Prefix;
    // No deleteQuestion goes with this table, unlike in the lists that ask first.
    s.deleteTable = QStringLiteral("x_zyb");
    return s;
}

TFormdczyxx::TFormdczyxx(QWidget *owner) : PickListDialog(setupFormdczyxx(), owner) {}
