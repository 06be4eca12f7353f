/*
 * Builds the form common to the inspection and review dialogs and words it for the kind currently
 * set in InspectionMode. That flag is shared state: it decides the labels here and which records
 * resetList loads. The derived dialogs fill the office combo and do the saving around these
 * fields.
 */
#include "basedata/InspectionDialog.h"

#include "basedata/VehicleCodes.h"
#include "core/FormKit.h"
#include "core/helpers/TypedText.h"
#include "core/ChildWindows.h"
#include "core/Msg.h"
#include "core/helpers/TFormdcclxx.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Money.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

InspectionDialog::InspectionDialog(const QString &objectName, const QString &caption, QWidget *owner)
    : VehicleRecordDialog(objectName, caption, owner)
{
    using namespace FormKit;
    Cphm = edit(this, QStringLiteral("Cphm"));
    btnCphm = button(this, QStringLiteral("btnCphm"), QStringLiteral(">>>"));
    Njh = edit(this, QStringLiteral("Njh"));
    Njrq = edit(this, QStringLiteral("Njrq"));
    btnNjrq = DateField::makeButton(this, QStringLiteral("btnNjrq"));
    Njfy = edit(this, QStringLiteral("Njfy"));
    TypedText::acceptMoney(Njfy);
    Cgsmc = combo(this, QStringLiteral("Cgsmc"));
    Jsr = edit(this, QStringLiteral("Jsr"));
    Dqrq = edit(this, QStringLiteral("Dqrq"));
    btnDqrq = DateField::makeButton(this, QStringLiteral("btnDqrq"));
    Bz = edit(this, QStringLiteral("Bz"));
    jlxm = edit(this, QStringLiteral("jlxm"));
    int r = 0;
    addRow(m_form, r++, QStringLiteral("车牌号"), Cphm, btnCphm);
    // Four rows start with an empty label whose pointer is kept, because their wording depends on
    // the kind. labelForKind writes through these pointers and so may only run once all four are
    // set.
    labelNjh = addRow(m_form, r++, QString(), Njh);
    labelNjrq = addRow(m_form, r++, QString(), Njrq, btnNjrq);
    labelNjfy = addRow(m_form, r++, QString(), Njfy);
    labelCgsmc = addRow(m_form, r++, QString(), Cgsmc);
    addRow(m_form, r++, QStringLiteral("经手人"), Jsr);
    addRow(m_form, r++, QStringLiteral("到期日期"), Dqrq, btnDqrq);
    addRow(m_form, r++, QStringLiteral("备注"), Bz);
    addRow(m_form, r++, QStringLiteral("教练姓名"), jlxm);

    showWhileFocused(Cphm, btnCphm);
    DateField::attach(Njrq, btnNjrq, DateField::ShowOnEnter, Njfy);
    DateField::attach(Dqrq, btnDqrq);
    connect(btnCphm, &QPushButton::clicked, this, &InspectionDialog::pickVehicle);
    labelForKind();
}

void InspectionDialog::labelForKind()
{
    const bool inspection = InspectionMode;
    labelNjh->setText(inspection ? QStringLiteral("年检号") : QStringLiteral("年审号"));
    labelNjrq->setText(inspection ? QStringLiteral("年检日期") : QStringLiteral("年审日期"));
    labelNjfy->setText(inspection ? QStringLiteral("年检费用") : QStringLiteral("年审费用"));
    labelCgsmc->setText(inspection ? QStringLiteral("车管所") : QStringLiteral("年审单位"));
}

// The labels are set again at each show, since InspectionMode may have changed after the dialog
// was built.
void InspectionDialog::showEvent(QShowEvent *event)
{
    VehicleRecordDialog::showEvent(event);
    labelForKind();
}

void InspectionDialog::fillOfficeCombo()
{
    // Uses the data module's general query qcx, so no result still being read may be open on it.
    FormKit::fill(Cgsmc, VehicleCodes::codeNames(dbhouse->qcx, QStringLiteral("车管所")));
}

void InspectionDialog::pickVehicle()
{
    // Both the plate and the coach name field are handed over, so one pick can serve the two.
    Msg::guard(this, [this] { TFormdcclxx::pickInto(this, Cphm, jlxm); });
}

// Replaces whatever filter the list had by the default range of 360 days back to today. The notice
// comes after the query is open again, so that the list window refreshes from the new rows.
void InspectionDialog::resetList()
{
    InspectionRecords::openDefault(dbhouse->qnjcx, InspectionMode, QDate::currentDate());
    notifyListReopened();
}
