/*
 * Records new inspections one after another. Each show empties the form, puts today into Njrq and
 * loads the offices. save checks the required fields, the date and the number, inserts the row
 * under the current InspectionMode and operator, refreshes the list and clears the form, so a
 * refused entry stays as typed.
 */
#include "basedata/TFormxznj.h"

#include "core/FormKit.h"
#include "core/ChildWindows.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QLabel>
#include <QComboBox>
#include <QLineEdit>

TFormxznj::TFormxznj(QWidget *owner) : InspectionDialog(QStringLiteral("Formxznj"), QStringLiteral("新增年检"), owner)
{
    // jlxm is not part of the Enter chain, though clearFields empties it and save stores it.
    FormKit::enterMovesFocus({Cphm, Njh, Njrq, Njfy, Cgsmc, Jsr, Dqrq, Bz}, true);
}

void TFormxznj::clearFields()
{
    for (QLineEdit *e : {Cphm, Njh, Njfy, Jsr, Dqrq, Bz, jlxm})
        e->clear();
    // Dropping the selection and the edit text together leaves neither an old entry nor typed text
    // behind.
    Cgsmc->setCurrentIndex(-1);
    Cgsmc->setEditText(QString());
    Njrq->setText(DateField::toText(QDate::currentDate()));
}

void TFormxznj::showEvent(QShowEvent *event)
{
    InspectionDialog::showEvent(event);
    Msg::guard(this, [this] {
        clearFields();
        fillOfficeCombo();
    });
}

void TFormxznj::save()
{
    if (TypedText::isBlank(Cphm->text()))
        Msg::fail(this, QStringLiteral("车牌号不能为空！"));
    if (TypedText::isBlank(Njh->text()))
        Msg::fail(this, QStringLiteral("年检/年审号不能为空！"));
    if (Njrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("年检/年审日期不能为空！"));
    if (Dqrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("到期日期不能为空！"));
    InspectionRow r;
    r.njrq = TypedText::tryDate(Njrq->text());
    if (!r.njrq.isValid())
        Msg::fail(this, QStringLiteral("年检/年审日期格式不对！"));
    // The lookup runs on its own query, qcx, and only after the checks that need no database.
    if (InspectionRecords::numberUsed(dbhouse->qcx, Njh->text()))
        Msg::fail(this, QStringLiteral("存在年检号相同记录，不能保存！"));
    r.cphm = Cphm->text().trimmed();
    r.njh = Njh->text().trimmed();
    r.njfy = TypedText::inField(this, Njfy, [this](const QString &t) {
        return TypedText::money(t, TypedText::Sign::Any, labelNjfy->text());
    });
    r.cgsmc = Cgsmc->currentText();
    r.jsr = Jsr->text();
    // The due date is converted inside inField, with its caption passed along for the parser.
    r.dqrq = TypedText::inField(this, Dqrq, [](const QString &t) { return TypedText::date(t, QStringLiteral("到期日期")); });
    r.bz = Bz->text();
    r.jlxm = jlxm->text();
    InspectionRecords::insert(dbhouse->qins, r, InspectionMode, CurrentOperatorCode);
    resetList();
    clearFields();
}
