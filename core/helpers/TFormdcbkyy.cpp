/*
 * Configures the shared pick list to show, search and delete retake reasons from xjx_bkyyb. The
 * rows live in dbhouse->qdcbk, so dbhouse must exist before the dialog is constructed.
 */
#include "core/helpers/TFormdcbkyy.h"

#include "core/Tdbhouse.h"

static PickListDialog::Setup setupFormdcbkyy()
{
    PickListDialog::Setup s;
    s.objectName = QStringLiteral("Formdcbkyy");
    s.caption = QStringLiteral("补考原因信息");
    s.query = &dbhouse->qdcbk;
    s.columns = {
        {QStringLiteral("bkyy"), QStringLiteral("补考原因")}};
    s.searchLabel = QStringLiteral("输入补考原因（支持模糊查询）");
    // The escape clause makes a backslash in the pattern take a following % or _ literally.
    s.searchSql = QStringLiteral("select * from xjx_bkyyb where bkyy like :bkyy escape '\\'  order by iid ");
    s.searchParams = {QStringLiteral("bkyy")};
    s.match = PickList::Match::Contains;
    s.loadSql = QStringLiteral("select * from xjx_bkyyb   order by iid ");
    s.deleteTable = QStringLiteral("xjx_bkyyb");
    s.deleteQuestion = QStringLiteral("您确定要删除此条记录吗？");
    return s;
}

TFormdcbkyy::TFormdcbkyy(QWidget *owner) : PickListDialog(setupFormdcbkyy(), owner) {}
