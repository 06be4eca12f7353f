#include "core/EntryDialog.h"

#include "core/Msg.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

// Watches the application's input for the first act of the operator on the
// dialog, not on a box or preview it opened: the form the save left behind
// is the clean one.
class EntryDialog::InputWatch : public QObject {
public:
    explicit InputWatch(EntryDialog *dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~InputWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Drop:
            if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_dialog)
                m_dialog->markClean(); // deletes this watch
            break;
        default:
            break;
        }
        return false;
    }

private:
    EntryDialog *m_dialog;
};

EntryDialog::EntryDialog(QWidget *parent) : QDialog(parent) {}

EntryDialog::~EntryDialog() = default;

EntryDialog::State EntryDialog::state() const
{
    State out;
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
        out.insert(w, value);
    }
    out.insert(this, unshownState());
    return out;
}

void EntryDialog::markClean()
{
    m_savedPending.reset();
    m_clean = state();
    m_tracking = true;
}

void EntryDialog::markSaved()
{
    if (!m_savedPending)
        m_savedPending = std::make_unique<InputWatch>(this);
}

bool EntryDialog::isDirty() const
{
    // nothing was typed since the save
    if (m_savedPending)
        return false;
    return m_tracking && state() != m_clean;
}

void EntryDialog::changeByProgram(const std::function<void()> &change)
{
    // right after a save the form is taken as clean at the operator's next act
    const bool clean = !m_savedPending && !isDirty();
    change();
    if (clean && m_tracking)
        markClean();
}

bool EntryDialog::mayDiscard()
{
    if (m_savedPending)
        markClean();
    if (!isDirty())
        return true;
    return askDiscard(this);
}

bool EntryDialog::askDiscard(QWidget *parent)
{
    return Msg::askDestructive(parent, QStringLiteral("录入的内容还没有保存，确定要放弃吗？"));
}

void EntryDialog::reject()
{
    if (mayDiscard())
        QDialog::reject();
}

bool EntryDialog::event(QEvent *e)
{
    // after the dialog's own show handlers: they may still fill the fields
    const bool done = QDialog::event(e);
    if (e->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        markClean();
    }
    return done;
}
