/*
 * Builds the vehicle fields into the form grid supplied by the base dialog and turns their
 * contents into a VehicleRow. The constructor loads no combo entries; the two fill methods do that
 * from the database through the shared query dbhouse->qcx. readRow is the way back, from the
 * widgets to the row that VehicleRegister stores.
 */
#include "basedata/VehicleEditDialog.h"

#include "basedata/VehicleCodes.h"
#include "core/FormKit.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

VehicleEditDialog::VehicleEditDialog(const QString &objectName, const QString &caption, QWidget *owner)
    : VehicleRecordDialog(objectName, caption, owner)
{
    using namespace FormKit;
    cphm = edit(this, QStringLiteral("cphm"));
    cx = combo(this, QStringLiteral("cx"));
    clmc = edit(this, QStringLiteral("clmc"));
    Gmrq = edit(this, QStringLiteral("Gmrq"));
    TypedText::acceptDate(Gmrq);
    btnGmrq = DateField::makeButton(this, QStringLiteral("btnGmrq"));
    Fdjh = edit(this, QStringLiteral("Fdjh"));
    Cjh = edit(this, QStringLiteral("Cjh"));
    syr = combo(this, QStringLiteral("syr"));
    clys = combo(this, QStringLiteral("clys"));
    pl = edit(this, QStringLiteral("pl"));
    bz = edit(this, QStringLiteral("bz"));
    // The counter numbers the grid rows, so a field is moved or inserted by placing its addRow
    // call, without renumbering the others.
    int r = 0;
    addRow(m_form, r++, QStringLiteral("车牌号码"), cphm);
    addRow(m_form, r++, QStringLiteral("车型"), cx);
    addRow(m_form, r++, QStringLiteral("车辆名称"), clmc);
    addRow(m_form, r++, QStringLiteral("购买日期"), Gmrq, btnGmrq);
    addRow(m_form, r++, QStringLiteral("发动机号"), Fdjh);
    addRow(m_form, r++, QStringLiteral("车架号"), Cjh);
    addRow(m_form, r++, QStringLiteral("使用人"), syr);
    addRow(m_form, r++, QStringLiteral("颜色"), clys);
    addRow(m_form, r++, QStringLiteral("排量"), pl);
    addRow(m_form, r++, QStringLiteral("备注"), bz);
}

void VehicleEditDialog::fillCodeCombos()
{
    // Both lookups can share qcx because codeNames copies the names out and closes the query
    // before the second one starts.
    FormKit::fill(cx, VehicleCodes::codeNames(dbhouse->qcx, QStringLiteral("车型")));
    FormKit::fill(clys, VehicleCodes::codeNames(dbhouse->qcx, QStringLiteral("车辆颜色")));
}

void VehicleEditDialog::fillCoachCombo()
{
    FormKit::fill(syr, VehicleCodes::coachNames(dbhouse->qcx));
}

VehicleRow VehicleEditDialog::readRow()
{
    VehicleRow v;
    // Only the plate is trimmed; the other texts are taken exactly as typed.
    v.cphm = cphm->text().trimmed();
    v.cx = cx->currentText();
    v.clmc = clmc->text();
    // An empty field gives no value and so becomes an invalid QDate, which VehicleRegister writes
    // as Null.
    v.gmrq = TypedText::fieldDateOrEmpty(this, Gmrq, QStringLiteral("购买日期")).value_or(QDate());
    v.fdjh = Fdjh->text();
    v.cjh = Cjh->text();
    v.syr = syr->currentText();
    v.clys = clys->currentText();
    v.pl = pl->text();
    v.bz = bz->text();
    return v;
}
