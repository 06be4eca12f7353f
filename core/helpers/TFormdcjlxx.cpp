/*
 * Configures the shared pick list for coaches in jx_jlb, loaded in iid order into dbhouse->qdcjl
 * and searched by name or plate.
 */
#include "core/helpers/TFormdcjlxx.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdcjlxx()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdcjlxx");
    s.caption = QStringLiteral("教练信息查询");
    s.query = &dbhouse->qdcjl;
    s.columns = {
        {QStringLiteral("jlxm"), QStringLiteral("教练姓名")},
        {QStringLiteral("cphm"), QStringLiteral("车牌号")},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话")}};
    s.searchLabel = QStringLiteral("输入车牌号或姓名");
    s.searchSql = QStringLiteral("select * from jx_jlb where jlxm like :jlxm escape '\\' or cphm like :cphm escape '\\' ");
    // These names must match the placeholders in searchSql; the one search field serves both, so a
    // row qualifies on either column.
    s.searchParams = {QStringLiteral("jlxm"), QStringLiteral("cphm")};
    s.match = PickList::Match::Prefix;
    s.loadSql = QStringLiteral("select * from jx_jlb  order by iid ");
    return s;
}

TFormdcjlxx::TFormdcjlxx(QWidget *owner) : PickListDialog(setupFormdcjlxx(), owner) {}
