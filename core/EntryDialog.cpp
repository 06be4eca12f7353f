#include "core/EntryDialog.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

EntryDialog::EntryDialog(QWidget *parent) : QDialog(parent) {}

QStringList EntryDialog::state() const
{
    QStringList out;
    // what the operator can type into: hidden and read-only fields are the program's
    for (QWidget *w : findChildren<QWidget *>()) {
        if (!w->isVisibleTo(this) || !w->isEnabled())
            continue;
        QString value;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->isReadOnly() || qobject_cast<QComboBox *>(e->parentWidget()))
                continue;
            value = e->text();
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            value = c->currentText();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
            if (m->isReadOnly())
                continue;
            value = m->toPlainText();
        } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
            if (t->isReadOnly())
                continue;
            value = t->toPlainText();
        } else if (auto *s = qobject_cast<QAbstractSpinBox *>(w)) {
            value = s->text();
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            if (!b->isCheckable())
                continue;
            value = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            continue;
        }
        out << w->objectName() + QLatin1Char('=') + value;
    }
    out << unshownState();
    return out;
}

quint64 EntryDialog::written() const
{
    return dbhouse && dbhouse->adoacccon.isOpen() ? dbhouse->adoacccon.changeCount() : 0;
}

void EntryDialog::markClean()
{
    m_clean = state();
    m_cleanAt = written();
    m_tracking = true;
}

bool EntryDialog::isDirty() const
{
    return m_tracking && state() != m_clean;
}

bool EntryDialog::mayDiscard()
{
    // a handler that saved and now closes the dialog has nothing left to lose
    if (!isDirty() || written() != m_cleanAt)
        return true;
    return Msg::askDestructive(this, QStringLiteral("录入的内容还没有保存，确定要放弃吗？"));
}

void EntryDialog::reject()
{
    if (mayDiscard())
        QDialog::reject();
}

void EntryDialog::afterClick()
{
    if (m_tracking && written() != m_cleanAt)
        markClean();
}

bool EntryDialog::event(QEvent *e)
{
    // after the dialog's own show handlers: they may still fill the fields
    const bool done = QDialog::event(e);
    if (e->type() == QEvent::Show && !m_hooked) {
        m_hooked = true;
        markClean();
        // connected after the dialog's own handlers, so this runs after a save
        for (QPushButton *b : findChildren<QPushButton *>())
            connect(b, &QPushButton::clicked, this, &EntryDialog::afterClick);
    }
    return done;
}
