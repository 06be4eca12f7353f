/*
 * Edits an existing insurance record in the shared InsuranceDialog form. fillFrom must run before
 * the dialog is shown, because it stores the row id that save later updates. Saving checks the
 * input, writes the row, reopens the list, notifies the owner and then closes the dialog.
 */
#include "basedata/TFormxgbx.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QLineEdit>

TFormxgbx::TFormxgbx(QWidget *owner) : InsuranceDialog(QStringLiteral("Formxgbx"), QStringLiteral("修改保险"), owner)
{
}

void TFormxgbx::fillFrom(db::Query &list)
{
    // Comes first so that filling the combos cannot overwrite the stored texts set below.
    fillCombos();
    rowId = list.value(QStringLiteral("iid")).toLongLong();
    Cphm->setText(list.text(QStringLiteral("cphm")));
    Bsdh->setText(list.text(QStringLiteral("bsdh")));
    Tbrq->setText(list.text(QStringLiteral("tbrq")));
    Bszl->setEditText(list.text(QStringLiteral("bszl")));
    Bsgsmc->setEditText(list.text(QStringLiteral("bsgsmc")));
    Tbje->setText(list.text(QStringLiteral("tbje")));
    Jsr->setText(list.text(QStringLiteral("jsr")));
    Dqrq->setText(list.text(QStringLiteral("dqrq")));
    bz->setText(list.text(QStringLiteral("bz")));
    jlxm->setText(list.text(QStringLiteral("jlxm")));
}

void TFormxgbx::save()
{
    checkRequired(QStringLiteral("金额不能为空,可以填0！"));
    const QDate tbrq = TypedText::tryDate(Tbrq->text());
    if (!tbrq.isValid())
        Msg::fail(this, QStringLiteral("日期格式不对！"));
    const QDate dqrq = TypedText::tryDate(Dqrq->text());
    if (!dqrq.isValid())
        Msg::fail(this, QStringLiteral("到期日期格式不对！"));
    InsuranceRecords::update(dbhouse->qins, rowId, readRow(tbrq, dqrq));
    // Reopens the list with its default selection, so an earlier search does not stay in force
    // after saving.
    InsuranceRecords::openDefault(dbhouse->qbxcx, QDate::currentDate(), 390);
    notifyListReopened();
    Msg::show(this, QStringLiteral("修改成功！"));
    accept();
}
