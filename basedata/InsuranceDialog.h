#pragma once
// The fields both insurance dialogs share.

#include "basedata/InsuranceRecords.h"
#include "basedata/VehicleRecordDialog.h"

class QComboBox;
class QLineEdit;

class InsuranceDialog : public VehicleRecordDialog {
    Q_OBJECT
public:
    QLineEdit *Cphm;
    QPushButton *btnCphm; // vehicle pick list
    QLineEdit *Bsdh;
    QLineEdit *Tbrq;
    QPushButton *btnTbrq;
    QComboBox *Bszl;
    QComboBox *Bsgsmc;
    QLineEdit *Tbje;
    QLineEdit *Jsr;
    QLineEdit *Dqrq;
    QPushButton *btnDqrq;
    QLineEdit *bz;
    QLineEdit *jlxm;

    // 项目种类 from the codes of "保险种类" and the fixed items; 公司名称 from "保险公司".
    void fillCombos();
    void pickVehicle();

protected:
    InsuranceDialog(const QString &objectName, const QString &caption, QWidget *owner);
    // The empty-field checks, in order, with the dialog's amount message.
    void checkRequired(const QString &amountMessage);
    InsuranceRow readRow(const QDate &tbrq, const QDate &dqrq);
};
