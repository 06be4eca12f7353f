/*
 * Configures the shared pick list for fee items in jx_fymcb, searched by name or mnemonic and kept
 * in dbhouse->qdcsp. There is no loadSql, so the query must be filled beforehand.
 */
#include "core/helpers/TFormdcsp.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdcsp()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdcsp");
    s.caption = QStringLiteral("商品信息");
    s.query = &dbhouse->qdcsp;
    s.columns = {
        {QStringLiteral("mc"), QStringLiteral("名称")},
        {QStringLiteral("pyzjh"), QStringLiteral("拼音助记符")},
        {QStringLiteral("dw"), QStringLiteral("单位")},
        {QStringLiteral("dj"), QStringLiteral("单价")}};
    s.searchLabel = QStringLiteral("输入名称或助记符");
    // PINYIN must be a collation the database connection knows, or the statement fails.
    s.searchSql = QStringLiteral("select * from jx_fymcb  where mc like :mc escape '\\' or pyzjh like :pyzjh escape '\\' order by mc collate PINYIN  ");
    s.searchParams = {QStringLiteral("mc"), QStringLiteral("pyzjh")};
    s.match = PickList::Match::Contains;
    s.deleteTable = QStringLiteral("jx_fymcb");
    s.deleteQuestion = QStringLiteral("您确定要删除你选择的这条记录吗");
    s.gridAcceptsAlways = true;
    s.selectNeedsRows = true;
    s.hint = QStringLiteral("提示：可以用键盘上的上、下方向键选择记录，选择好后直接回车！");
    return s;
}

TFormdcsp::TFormdcsp(QWidget *owner) : PickListDialog(setupFormdcsp(), owner) {}
