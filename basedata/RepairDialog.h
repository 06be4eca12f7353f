#pragma once
// The fields both repair dialogs share.

#include "basedata/RepairRecords.h"
#include "basedata/VehicleRecordDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class RepairDialog : public VehicleRecordDialog {
    Q_OBJECT
public:
    QLineEdit *Cphm;
    QPushButton *btnCphm; // vehicle pick list
    QCheckBox *Sflxby;    // "是否例行保养", never shown
    QComboBox *Xlcmc;
    QLineEdit *Sxrq;
    QPushButton *btnSxrq;
    QLineEdit *Jsr;
    QLineEdit *Yjqcrq;
    QPushButton *btnYjqcrq;
    QLineEdit *Sxyy;
    QLineEdit *bz;
    QLineEdit *jlxm;
    QLineEdit *sfje;

    // 修理厂 from the codes of "修理单位".
    void fillWorkshopCombo();
    void pickVehicle();

protected:
    RepairDialog(const QString &objectName, const QString &caption, const QString &pickupLabel,
                 const QString &amountLabel, QWidget *owner);
    // The checks in order, then the row; the amount converts last.
    RepairRow checkedRow();
};
