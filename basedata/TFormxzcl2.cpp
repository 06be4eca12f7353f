/*
 * Registers new vehicles in a dialog that stays open. Showing it loads the combos and empties the
 * fields; save needs a plate number, inserts the row, refreshes the code combos and the vehicle
 * list, and returns the focus to the plate.
 */
#include "basedata/TFormxzcl2.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/PickList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxzcl2::TFormxzcl2(QWidget *owner) : VehicleEditDialog(QStringLiteral("Formxzcl2"), QStringLiteral("新增车辆"), owner)
{
    DateField::attach(Gmrq, btnGmrq, DateField::ShowOnEnter, Fdjh);
    FormKit::enterMovesFocus({cphm, cx, clmc, Gmrq, Fdjh, Cjh, syr, clys, pl, bz}, true);
}

void TFormxzcl2::showEvent(QShowEvent *event)
{
    VehicleEditDialog::showEvent(event);
    Msg::guard(this, [this] {
        fillCodeCombos();
        fillCoachCombo();
        for (QLineEdit *e : {cphm, clmc, Gmrq, Fdjh, Cjh, pl, bz})
            e->clear();
    });
}

void TFormxzcl2::save()
{
    if (cphm->text().isEmpty())
        Msg::fail(this, QStringLiteral("车牌号不能为空！"), cphm);
    const VehicleRow v = readRow();
    VehicleRegister::insert(dbhouse->qins, v, QDate::currentDate());
    fillCodeCombos();
    PickList::reopen(dbhouse->qclcx);
    notifyListReopened();
    // cx, syr and clys are not in this loop, unlike the fields that differ from vehicle to
    // vehicle.
    for (QLineEdit *e : {cphm, clmc, Gmrq, Fdjh, Cjh, pl, bz})
        e->clear();
    cphm->setFocus();
}
