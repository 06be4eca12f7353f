/*
 * Configures the shared pick list for vehicles in jx_clb, searched by plate. It sets neither
 * loadSql nor deleteTable: the rows shown at first are those already in dbhouse->qdckh, and the
 * setup names no table to delete from.
 */
#include "core/helpers/TFormdckhxx.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdckhxx()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdckhxx");
    s.caption = QStringLiteral("信息查询");
    s.query = &dbhouse->qdckh;
    s.columns = {
        {QStringLiteral("cphm"), QStringLiteral("车牌号")},
        {QStringLiteral("cx"), QStringLiteral("车型")},
        {QStringLiteral("clmc"), QStringLiteral("车辆名称")},
        {QStringLiteral("gmrq"), QStringLiteral("购买日期")},
        {QStringLiteral("syr"), QStringLiteral("使用人")}};
    s.searchLabel = QStringLiteral("车牌号码查询");
    s.searchSql = QStringLiteral("select * from jx_clb where cphm like :cphm escape '\\'  ");
    s.searchParams = {QStringLiteral("cphm")};
    s.match = PickList::Match::Prefix;
    return s;
}

TFormdckhxx::TFormdckhxx(QWidget *owner) : PickListDialog(setupFormdckhxx(), owner) {}
