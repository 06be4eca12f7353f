/*
 * Adds service types one after another. Leaving the name field fills in the initials; okClick
 * validates, inserts, reopens the list query and then clears the fields for the next type.
 */
#include "basedata/TFormxzfwlx.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Pinyin.h"

#include <QEvent>
#include <QLineEdit>

TFormxzfwlx::TFormxzfwlx(QWidget *parent) : ServiceTypeDialog("Formxzfwlx", QStringLiteral("新增服务类型"), parent)
{
    FormKit::enterMovesFocus({Edit2, Edit3, Edit4, Edit5, Edit6});
    Edit2->installEventFilter(this);
}

void TFormxzfwlx::showEvent(QShowEvent *event)
{
    ServiceTypeDialog::showEvent(event);
    clearFields();
    Edit2->setFocus();
}

bool TFormxzfwlx::eventFilter(QObject *watched, QEvent *event)
{
    // Recomputed each time the name loses focus, so initials typed earlier are overwritten, and an
    // empty name is passed on too.
    if (watched == Edit2 && event->type() == QEvent::FocusOut)
        Edit3->setText(GetPinyinInitials(Edit2->text()));
    return ServiceTypeDialog::eventFilter(watched, event);
}

void TFormxzfwlx::clearFields()
{
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
}

void TFormxzfwlx::okClick()
{
    Msg::guard(this, [this] {
        // Comes first so that a refused entry is neither stored nor cleared.
        validate(true);
        ServiceTypes::insert(dbhouse->adoacccon, entry());
        markSaved();
        dbhouse->qfwcx.open();
        listReopened();
        clearFields();
        Edit2->setFocus();
    });
}
