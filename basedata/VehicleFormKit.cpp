/*
 * Runs a prefix search on the plate, shows the pick list dialog, and copies the row current in the
 * shared query qty into both fields.
 */
#include "basedata/VehicleFormKit.h"

#include "core/Tdbhouse.h"
#include "core/helpers/TFormdcclxx.h"

#include <QLineEdit>

namespace VehicleFormKit {

bool pickVehicle(QWidget *owner, QLineEdit *plate, QLineEdit *coach)
{
    db::Query &qty = dbhouse->qty;
    qty.close();
    qty.clearParams();
    qty.setSql(QStringLiteral("select * from jx_clb where cphm like :cphm order by iid "));
    // A typed "A12" searches for "A12%"; an empty field searches for "%", which matches every
    // plate.
    qty.setParam(QStringLiteral("cphm"), plate->text() + QLatin1Char('%'));
    qty.open();
    bool taken = false;
    {
        TFormdcclxx dlg(owner);
        if (dlg.exec() == QDialog::Accepted && qty.isOpen() && !qty.isEmpty() && qty.recNo() >= 0) {
            plate->setText(qty.text(QStringLiteral("cphm")));
            coach->setText(qty.text(QStringLiteral("syr")));
            taken = true;
        }
    }
    // Closed only after the texts were copied and the dialog destroyed.
    qty.close();
    return taken;
}

} // namespace VehicleFormKit
