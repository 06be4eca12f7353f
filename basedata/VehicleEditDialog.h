#pragma once
// The fields both vehicle dialogs share.

#include "basedata/VehicleRecordDialog.h"
#include "basedata/VehicleRegister.h"

class QComboBox;
class QLineEdit;

class VehicleEditDialog : public VehicleRecordDialog {
    Q_OBJECT
public:
    QLineEdit *cphm;
    QComboBox *cx;
    QLineEdit *clmc;
    QLineEdit *Gmrq;
    QPushButton *btnGmrq; // ">>>" beside 购买日期 (new dialog only)
    QLineEdit *Fdjh;
    QLineEdit *Cjh;
    QComboBox *syr;
    QComboBox *clys;
    QLineEdit *pl;
    QLineEdit *bz;

    // 车型 and 颜色 from the system codes.
    void fillCodeCombos();
    // 使用人 from the coaches.
    void fillCoachCombo();

protected:
    VehicleEditDialog(const QString &objectName, const QString &caption, QWidget *owner);
    // The fields as a row; a 购买日期 that is no date ends the handler.
    VehicleRow readRow();
};
