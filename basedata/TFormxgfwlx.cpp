/*
 * Edits a service type while its name and initials stay locked. loadFrom must come before okClick,
 * since it stores the iid that the update uses.
 */
#include "basedata/TFormxgfwlx.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QLineEdit>

TFormxgfwlx::TFormxgfwlx(QWidget *parent) : ServiceTypeDialog("Formxgfwlx", QStringLiteral("修改服务类型"), parent)
{
    Edit2->setEnabled(false);
    Edit3->setEnabled(false);
    // the import stores texts of any length; a modify must not cut them
    Edit5->setMaxLength(32767);
    Edit6->setMaxLength(32767);
}

void TFormxgfwlx::loadFrom(db::Query &list)
{
    m_iid = list.value(QStringLiteral("iid")).toLongLong();
    Edit2->setText(list.text(QStringLiteral("lxmc")));
    Edit3->setText(list.text(QStringLiteral("pyzjh")));
    Edit4->setText(list.text(QStringLiteral("sfbz")));
    Edit5->setText(list.text(QStringLiteral("fwbz")));
    Edit6->setText(list.text(QStringLiteral("bz")));
}

void TFormxgfwlx::okClick()
{
    Msg::guard(this, [this] {
        // Validation precedes the update, so rejected input must leave the lambda here before
        // anything is written.
        validate(false);
        ServiceTypes::update(dbhouse->adoacccon, m_iid, entry());
        markSaved();
        // Reopened after the update so that the list shows the new values.
        dbhouse->qfwcx.open();
        listReopened();
        Msg::show(this, QStringLiteral("修改成功！"));
        accept();
    });
}
