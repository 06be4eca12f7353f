/*
 * Configures the shared pick list for students in xjx_xyb, searched by name or mnemonic over the
 * rows of dbhouse->qdcxy.
 */
#include "core/helpers/TFormdcxy.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdcxy()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdcxy");
    s.caption = QStringLiteral("学员信息查询");
    s.query = &dbhouse->qdcxy;
    // The first column names no query field; it belongs with rowNumbers below, so change or remove
    // the two together.
    s.columns = {
        {QString(), QStringLiteral("序号"), 40},
        {QStringLiteral("xyxm"), QStringLiteral("姓名")},
        {QStringLiteral("sfzh"), QStringLiteral("身份证号")},
        {QStringLiteral("bkcx"), QStringLiteral("报考车型")}};
    s.searchLabel = QStringLiteral("输入姓名或助记符");
    s.searchSql = QStringLiteral("select * from xjx_xyb where xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' ");
    s.searchParams = {QStringLiteral("xyxm"), QStringLiteral("pyzjh")};
    s.match = PickList::Match::Prefix;
    s.selectText = QStringLiteral("确定");
    s.rowNumbers = true;
    return s;
}

TFormdcxy::TFormdcxy(QWidget *owner) : PickListDialog(setupFormdcxy(), owner) {}
