#include "core/helpers/TFormdcclxx.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdcclxx()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdcclxx");
    s.caption = QStringLiteral("信息查询");
    s.query = &dbhouse->qty;
    s.columns = {
        {QStringLiteral("Cphm"), QStringLiteral("车牌号码")},
        {QStringLiteral("syr"), QStringLiteral("教练姓名")}};
    s.searchLabel = QStringLiteral("输入车牌号");
    s.searchSql = QStringLiteral("select * from jx_clb where cphm like :cphm   order by iid ");
    s.searchParams = {QStringLiteral("cphm")};
    s.match = PickList::Match::Prefix;
    s.gridAcceptsAlways = true;
    return s;
}

TFormdcclxx::TFormdcclxx(QWidget *owner) : PickListDialog(setupFormdcclxx(), owner) {}
