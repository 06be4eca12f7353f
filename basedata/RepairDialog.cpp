/*
 * Lays out the entry fields of a repair record and turns what was typed into a RepairRow. The
 * constructor creates the widgets, restricts what the amount and date fields accept and wires the
 * pick buttons; a derived dialog supplies the two labels that vary. The workshop list is loaded
 * separately by fillWorkshopCombo. On saving, checkedRow reads the widgets, and a failed check
 * reports through Msg::fail before a row is returned.
 */
#include "basedata/RepairDialog.h"

#include "basedata/VehicleCodes.h"
#include "core/FormKit.h"
#include "core/helpers/TypedText.h"
#include "core/Msg.h"
#include "core/helpers/TFormdcclxx.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

RepairDialog::RepairDialog(const QString &objectName, const QString &caption, const QString &pickupLabel,
                           const QString &amountLabel, QWidget *owner)
    : VehicleRecordDialog(objectName, caption, owner)
{
    using namespace FormKit;
    Cphm = edit(this, QStringLiteral("Cphm"));
    btnCphm = button(this, QStringLiteral("btnCphm"), QStringLiteral(">>>"));
    Sflxby = new QCheckBox(QStringLiteral("是否例行保养"), this);
    Sflxby->setObjectName(QStringLiteral("Sflxby"));
    // Hidden, yet checkedRow still reads its state, so a value set from code ends up in the
    // record.
    Sflxby->hide();
    Xlcmc = combo(this, QStringLiteral("Xlcmc"));
    Sxrq = edit(this, QStringLiteral("Sxrq"));
    btnSxrq = DateField::makeButton(this, QStringLiteral("btnSxrq"));
    Jsr = edit(this, QStringLiteral("Jsr"));
    Yjqcrq = edit(this, QStringLiteral("Yjqcrq"));
    btnYjqcrq = DateField::makeButton(this, QStringLiteral("btnYjqcrq"));
    Sxyy = edit(this, QStringLiteral("Sxyy"));
    bz = edit(this, QStringLiteral("bz"));
    jlxm = edit(this, QStringLiteral("jlxm"));
    sfje = edit(this, QStringLiteral("sfje"));
    // a cost: no sign, typed or pasted
    TypedText::acceptMoney(sfje, TypedText::Sign::NotNegative);
    for (QLineEdit *e : {Sxrq, Yjqcrq})
        TypedText::acceptDate(e);
    int r = 0;
    addRow(m_form, r++, QStringLiteral("车牌号"), Cphm, btnCphm);
    addRow(m_form, r++, QStringLiteral("修理厂"), Xlcmc);
    addRow(m_form, r++, QStringLiteral("修理日期"), Sxrq, btnSxrq);
    addRow(m_form, r++, QStringLiteral("经手人"), Jsr);
    addRow(m_form, r++, pickupLabel, Yjqcrq, btnYjqcrq);
    addRow(m_form, r++, QStringLiteral("送修原因"), Sxyy);
    addRow(m_form, r++, QStringLiteral("送修备注"), bz);
    addRow(m_form, r++, QStringLiteral("教练姓名"), jlxm);
    addRow(m_form, r++, amountLabel, sfje);

    showWhileFocused(Cphm, btnCphm);
    // The last argument is the field that follows the date on the form, here Jsr and below Sxyy;
    // keep it in step when rows are reordered.
    DateField::attach(Sxrq, btnSxrq, DateField::ShowOnEnter, Jsr);
    DateField::attach(Yjqcrq, btnYjqcrq, DateField::ShowOnEnter, Sxyy);
    connect(btnCphm, &QPushButton::clicked, this, &RepairDialog::pickVehicle);
}

// The constructor does not call this, so the workshop codes are absent until someone does.
void RepairDialog::fillWorkshopCombo()
{
    FormKit::fill(Xlcmc, VehicleCodes::codeNames(dbhouse->qcx, QStringLiteral("修理单位")));
}

void RepairDialog::pickVehicle()
{
    // The picker receives both fields, the plate and jlxm, because a vehicle choice concerns the
    // two together.
    Msg::guard(this, [this] { TFormdcclxx::pickInto(this, Cphm, jlxm); });
}

RepairRow RepairDialog::checkedRow()
{
    // No return follows the Msg::fail calls: the method counts on them leaving it, otherwise a
    // refused form would still produce a row.
    if (TypedText::isBlank(sfje->text()))
        Msg::fail(this, QStringLiteral("金额不能为空！"));
    if (TypedText::isBlank(Cphm->text()))
        Msg::fail(this, QStringLiteral("车牌号不能为空！"));
    if (Xlcmc->currentText().isEmpty())
        Msg::fail(this, QStringLiteral("修理厂不能为空！"));
    if (Sxrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("修理日期不能为空！"));
    RepairRow r;
    r.sxrq = TypedText::tryDate(Sxrq->text());
    if (!r.sxrq.isValid())
        Msg::fail(this, QStringLiteral("修理日期格式不对！"));
    // The pickup date is optional. Left blank, yjqcrq stays invalid and is stored as Null; text
    // that is no date is refused instead of being dropped.
    if (!TypedText::isBlank(Yjqcrq->text())) {
        r.yjqcrq = TypedText::tryDate(Yjqcrq->text());
        if (!r.yjqcrq.isValid())
            Msg::fail(this, QStringLiteral("取车日期格式不对！"));
    }
    r.cphm = Cphm->text().trimmed();
    r.sflxby = Sflxby->isChecked();
    r.xlcmc = Xlcmc->currentText();
    r.jsr = Jsr->text();
    r.sxyy = Sxyy->text();
    r.bz = bz->text();
    r.jlxm = jlxm->text();
    // The blank test at the top only ensures that there is text; this conversion refuses one that
    // is negative or no amount.
    r.sfje = TypedText::inField(this, sfje, [](const QString &t) {
        return TypedText::money(t, TypedText::Sign::NotNegative, QStringLiteral("金额"));
    });
    return r;
}
