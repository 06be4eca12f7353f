/*
 * Adds insurance records one after another. Each show refills the combos, empties the fields and
 * puts today into Tbrq; save checks the input, inserts, reopens the list and prepares the same
 * empty fields again without closing.
 */
#include "basedata/TFormxzbx.h"

#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QComboBox>
#include <QLineEdit>

TFormxzbx::TFormxzbx(QWidget *owner) : InsuranceDialog(QStringLiteral("Formxzbx"), QStringLiteral("新增保险"), owner) {}

void TFormxzbx::showEvent(QShowEvent *event)
{
    InsuranceDialog::showEvent(event);
    Msg::guard(this, [this] {
        fillCombos();
        for (QLineEdit *e : {Cphm, Bsdh, Tbje, Jsr, Dqrq, bz, jlxm})
            e->clear();
        Tbrq->setText(DateField::toText(QDate::currentDate()));
    });
}

void TFormxzbx::save()
{
    checkRequired(QStringLiteral("投保金额不能为空,可以填0！"));
    // Both dates are parsed before the insert, and one message covers either of them, so it does
    // not tell which is wrong.
    const QDate tbrq = TypedText::tryDate(Tbrq->text());
    const QDate dqrq = TypedText::tryDate(Dqrq->text());
    if (!tbrq.isValid() || !dqrq.isValid())
        Msg::fail(this, QStringLiteral("日期格式不对！"));
    InsuranceRecords::insert(dbhouse->qins, readRow(tbrq, dqrq), CurrentOperatorCode);
    InsuranceRecords::openDefault(dbhouse->qbxcx, QDate::currentDate(), 360);
    // The window is told after the reopen, when the query already holds the new row.
    notifyListReopened();
    // the combos keep their text for the next record of the same kind
    for (QLineEdit *e : {Cphm, Bsdh, Tbje, Jsr, Dqrq, bz, jlxm})
        e->clear();
    Tbrq->setText(DateField::toText(QDate::currentDate()));
}
