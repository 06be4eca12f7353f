/*
 * Builds the form shared by the dialogs for insurance and similar vehicle costs, and turns its
 * fields into an InsuranceRow. A derived dialog fills the combos, checks the required fields,
 * converts the two date texts and passes the dates to readRow. Nothing is written to the database
 * here.
 */
#include "basedata/InsuranceDialog.h"

#include "basedata/VehicleCodes.h"
#include "core/FormKit.h"
#include "core/helpers/TypedText.h"
#include "core/Msg.h"
#include "core/helpers/TFormdcclxx.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

InsuranceDialog::InsuranceDialog(const QString &objectName, const QString &caption, QWidget *owner)
    : VehicleRecordDialog(objectName, caption, owner)
{
    using namespace FormKit;
    Cphm = edit(this, QStringLiteral("Cphm"));
    btnCphm = button(this, QStringLiteral("btnCphm"), QStringLiteral(">>>"));
    Bsdh = edit(this, QStringLiteral("Bsdh"));
    Tbrq = edit(this, QStringLiteral("Tbrq"));
    btnTbrq = DateField::makeButton(this, QStringLiteral("btnTbrq"));
    Bszl = combo(this, QStringLiteral("Bszl"));
    Bsgsmc = combo(this, QStringLiteral("Bsgsmc"));
    Tbje = edit(this, QStringLiteral("Tbje"));
    Jsr = edit(this, QStringLiteral("Jsr"));
    Dqrq = edit(this, QStringLiteral("Dqrq"));
    btnDqrq = DateField::makeButton(this, QStringLiteral("btnDqrq"));
    bz = edit(this, QStringLiteral("bz"));
    jlxm = edit(this, QStringLiteral("jlxm"));
    // Limits what can be typed; readRow applies the same sign rule again when it converts the
    // text.
    TypedText::acceptMoney(Tbje, TypedText::Sign::NotNegative);
    for (QLineEdit *e : {Tbrq, Dqrq})
        TypedText::acceptDate(e);
    QLabel *hint = FormKit::label(this, QStringLiteral("(可填强制保险/商业保险/二级维护/等评)"));
    int r = 0;
    addRow(m_form, r++, QStringLiteral("车牌号码"), Cphm, btnCphm);
    addRow(m_form, r++, QStringLiteral("单据号码"), Bsdh);
    addRow(m_form, r++, QStringLiteral("日期"), Tbrq, btnTbrq);
    addRow(m_form, r++, QStringLiteral("项目种类"), Bszl, hint);
    addRow(m_form, r++, QStringLiteral("公司名称"), Bsgsmc);
    addRow(m_form, r++, QStringLiteral("金额"), Tbje);
    addRow(m_form, r++, QStringLiteral("经手人"), Jsr);
    addRow(m_form, r++, QStringLiteral("到期日期"), Dqrq, btnDqrq);
    addRow(m_form, r++, QStringLiteral("备注"), bz);
    addRow(m_form, r++, QStringLiteral("教练姓名"), jlxm);

    showWhileFocused(Cphm, btnCphm);
    DateField::attach(Tbrq, btnTbrq, DateField::ShowOnEnter, Bszl);
    DateField::attach(Dqrq, btnDqrq, DateField::ShowOnEnter, bz);
    // The chain follows the form from top to bottom and ends at the remark. The coach name is left
    // out, as picking a vehicle can supply it.
    enterMovesFocus({Cphm, Bsdh, Tbrq, Bszl, Bsgsmc, Tbje, Jsr, Dqrq, bz}, true);
    connect(btnCphm, &QPushButton::clicked, this, &InsuranceDialog::pickVehicle);
}

void InsuranceDialog::fillCombos()
{
    // The stored codes come first and the fixed item types after them, so the fixed ones are
    // offered even when the code table has none of this category.
    FormKit::fill(Bszl, VehicleCodes::codeNames(dbhouse->qcx, QStringLiteral("保险种类")) +
                                   InsuranceRecords::fixedItemTypes());
    FormKit::fill(Bsgsmc, VehicleCodes::codeNames(dbhouse->qcx, QStringLiteral("保险公司")));
}

void InsuranceDialog::pickVehicle()
{
    // The picker receives the plate and the coach name field together, so that both can come from
    // the chosen vehicle.
    Msg::guard(this, [this] { TFormdcclxx::pickInto(this, Cphm, jlxm); });
}

// Tests in the order of the form, and only whether something was entered: whether a date or the
// amount can be read is decided later. Company, handler, remark and coach name may stay empty.
// Only the wording for a missing amount is left to the caller.
void InsuranceDialog::checkRequired(const QString &amountMessage)
{
    if (TypedText::isBlank(Cphm->text()))
        Msg::fail(this, QStringLiteral("车牌号码不能为空！"));
    if (TypedText::isBlank(Bsdh->text()))
        Msg::fail(this, QStringLiteral("单号不能为空！"));
    if (Tbrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("日期不能为空！"));
    if (Bszl->currentText().isEmpty())
        Msg::fail(this, QStringLiteral("项目种类不能为空！"));
    if (TypedText::isBlank(Tbje->text()))
        Msg::fail(this, amountMessage);
    if (Dqrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("到期日期不能为空！"));
}

// Takes the dates already converted, so the caller has to deal with unreadable date texts first.
// The amount is the one field converted here, through inField, which knows the edit it came from.
InsuranceRow InsuranceDialog::readRow(const QDate &tbrq, const QDate &dqrq)
{
    InsuranceRow r;
    // Plate and document number lose blanks at their ends, so a stray space does not become part
    // of the stored value; the other texts are taken as typed.
    r.cphm = Cphm->text().trimmed();
    r.bsdh = Bsdh->text().trimmed();
    r.tbrq = tbrq;
    r.bszl = Bszl->currentText();
    r.bsgsmc = Bsgsmc->currentText();
    // a cost: never negative
    r.tbje = TypedText::inField(this, Tbje, [](const QString &t) {
        return TypedText::money(t, TypedText::Sign::NotNegative, QStringLiteral("金额"));
    });
    r.jsr = Jsr->text();
    r.dqrq = dqrq;
    r.bz = bz->text();
    r.jlxm = jlxm->text();
    return r;
}
