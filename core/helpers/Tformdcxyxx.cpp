/*
 * Describes the student pick list (name, phone, ID number) as a PickListDialog::Setup and hands it
 * to the base class.
 */
#include "core/helpers/Tformdcxyxx.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupformdcxyxx()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("formdcxyxx");
    s.caption = QStringLiteral("信息查询");
    // The dialog gets the address of the shared query, not one of its own, so dbhouse must exist
    // before this dialog is constructed.
    s.query = &dbhouse->qty;
    s.columns = {
        {QStringLiteral("xyxm"), QStringLiteral("学员姓名")},
        {QStringLiteral("lxdh"), QStringLiteral("联系电话")},
        {QStringLiteral("sfzh"), QStringLiteral("身份证号")}};
    s.searchLabel = QStringLiteral("学员姓名证或手机身份");
    s.searchSql = QStringLiteral("select * from xjx_xyb where xyxm like :xyxm escape '\\' or lxdh like :lxdh escape '\\' or sfzh like :sfzh escape '\\'    order by iid ");
    s.searchParams = {QStringLiteral("xyxm"), QStringLiteral("lxdh"), QStringLiteral("sfzh")};
    s.match = PickList::Match::Prefix;
    return s;
}

Tformdcxyxx::Tformdcxyxx(QWidget *owner) : PickListDialog(setupformdcxyxx(), owner) {}
