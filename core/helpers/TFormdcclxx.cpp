/*
 * Configures the shared pick list for vehicles in jx_clb and wraps it in pickInto(), which
 * searches, shows the dialog and copies the chosen row into two edits. The setup has no loadSql,
 * so dbhouse->qty must be filled before the dialog opens.
 */
#include "core/helpers/TFormdcclxx.h"

#include "core/Tdbhouse.h"

#include <QLineEdit>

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
    s.searchSql = QStringLiteral("select * from jx_clb where cphm like :cphm escape '\\'   order by iid ");
    s.searchParams = {QStringLiteral("cphm")};
    s.match = PickList::Match::Prefix;
    s.gridAcceptsAlways = true;
    return s;
}

TFormdcclxx::TFormdcclxx(QWidget *owner) : PickListDialog(setupFormdcclxx(), owner) {}

bool TFormdcclxx::pickInto(QWidget *owner, QLineEdit *plate, QLineEdit *coach)
{
    db::Query &qty = dbhouse->qty;
    PickList::search(qty, QStringLiteral("select * from jx_clb where cphm like :cphm escape '\\' order by iid "),
                     {QStringLiteral("cphm")}, plate->text(), PickList::Match::Prefix);
    bool taken = false;
    {
        // The inner block destroys the dialog before qty is closed below, so its grid never
        // outlives the rows it shows.
        TFormdcclxx dlg(owner);
        // Yes can arrive with no current row, and then both edits keep their text.
        if (dlg.exec() == QDialog::Accepted && qty.isOpen() && !qty.isEmpty() && qty.recNo() >= 0) {
            plate->setText(qty.text(QStringLiteral("cphm")));
            coach->setText(qty.text(QStringLiteral("syr")));
            taken = true;
        }
    }
    qty.close();
    return taken;
}
