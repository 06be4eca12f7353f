#pragma once
// The fields both inspection dialogs share, labelled for the kind that
// InspectionMode names.

#include "basedata/InspectionRecords.h"
#include "basedata/VehicleRecordDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

class InspectionDialog : public VehicleRecordDialog {
    Q_OBJECT
public:
    QLineEdit *Cphm;
    QPushButton *btnCphm; // vehicle pick list
    QLineEdit *Njh;
    QLineEdit *Njrq;
    QPushButton *btnNjrq;
    QLineEdit *Njfy;
    QComboBox *Cgsmc;
    QLineEdit *Jsr;
    QLineEdit *Dqrq;
    QPushButton *btnDqrq;
    QLineEdit *Bz;
    QLineEdit *jlxm;

    QLabel *labelNjh;
    QLabel *labelNjrq;
    QLabel *labelNjfy;
    QLabel *labelCgsmc;

    // The office combo from the codes of "车管所".
    void fillOfficeCombo();
    void pickVehicle();

protected:
    InspectionDialog(const QString &objectName, const QString &caption, QWidget *owner);
    void labelForKind();
    void showEvent(QShowEvent *event) override;
    // The list's default list of the kind, shown at once.
    void resetList();
};
