/*
 * Loads the list's current inspection row into the shared dialog and writes the edited values back
 * to the same row. fillFrom has to run before save, because it sets the rowId that the update
 * uses. save first refuses missing fields, then converts the texts into an InspectionRow, updates,
 * refreshes the list and closes.
 */
#include "basedata/TFormxgnj.h"

#include "core/ChildWindows.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QLabel>
#include <QComboBox>
#include <QLineEdit>

TFormxgnj::TFormxgnj(QWidget *owner) : InspectionDialog(QStringLiteral("Formxgnj"), QStringLiteral("修改年检"), owner) {}

void TFormxgnj::fillFrom(db::Query &list)
{
    // The combo is filled before its text is set, so that filling cannot replace the office stored
    // in the row.
    fillOfficeCombo();
    rowId = list.value(QStringLiteral("iid")).toLongLong();
    Cphm->setText(list.text(QStringLiteral("cphm")));
    Njh->setText(list.text(QStringLiteral("njh")));
    Njrq->setText(list.text(QStringLiteral("njrq")));
    Njfy->setText(list.text(QStringLiteral("njfy")));
    Cgsmc->setEditText(list.text(QStringLiteral("cgsmc")));
    Jsr->setText(list.text(QStringLiteral("jsr")));
    Dqrq->setText(list.text(QStringLiteral("dqrq")));
    Bz->setText(list.text(QStringLiteral("bz")));
    jlxm->setText(list.text(QStringLiteral("jlxm")));
}

void TFormxgnj::save()
{
    if (TypedText::isBlank(Cphm->text()))
        Msg::fail(this, QStringLiteral("车牌号不能为空！"));
    if (TypedText::isBlank(Njh->text()))
        Msg::fail(this, QStringLiteral("年检号不能为空！"));
    if (Njrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("年检日期不能为空！"));
    if (Dqrq->text().isEmpty())
        Msg::fail(this, QStringLiteral("到期日期不能为空！"));
    InspectionRow r;
    // The date is parsed before the row is built any further; an invalid QDate stands for text
    // that could not be read.
    r.njrq = TypedText::tryDate(Njrq->text());
    if (!r.njrq.isValid())
        Msg::fail(this, QStringLiteral("年检日期格式不对！"));
    r.dqrq = TypedText::tryDate(Dqrq->text());
    if (!r.dqrq.isValid())
        Msg::fail(this, QStringLiteral("到期日期格式不对！"));
    r.cphm = Cphm->text().trimmed();
    r.njh = Njh->text().trimmed();
    // Sign::Any is passed, and the label's text names the amount to the parser.
    r.njfy = TypedText::inField(this, Njfy, [this](const QString &t) {
        return TypedText::money(t, TypedText::Sign::Any, labelNjfy->text());
    });
    r.cgsmc = Cgsmc->currentText();
    r.jsr = Jsr->text();
    r.bz = Bz->text();
    r.jlxm = jlxm->text();
    // Reached only when each check above has passed, since Msg::fail does not come back.
    InspectionRecords::update(dbhouse->qins, rowId, r, CurrentOperatorCode);
    resetList();
    Msg::show(this, QStringLiteral("修改成功！"));
    accept();
}
