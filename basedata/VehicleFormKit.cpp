#include "basedata/VehicleFormKit.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/TFormdcclxx.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {
class EnterChain : public QObject {
public:
    EnterChain(const QVector<QWidget *> &chain) : QObject(chain.first())
    {
        for (QWidget *w : chain) {
            m_chain << w;
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        for (int i = 0; i + 1 < m_chain.size(); ++i)
            if (m_chain[i] == watched) {
                if (m_chain[i + 1])
                    m_chain[i + 1]->setFocus();
                return true;
            }
        return true; // the last field: Enter must not press a default button
    }

private:
    QVector<QPointer<QWidget>> m_chain;
};

class FocusShows : public QObject {
public:
    FocusShows(QLineEdit *edit, QPushButton *button) : QObject(edit), m_button(button)
    {
        button->hide();
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_button)
            return false;
        if (event->type() == QEvent::FocusIn) {
            m_button->show();
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            if (!windowChange && QApplication::focusWidget() != m_button)
                m_button->hide();
        }
        return false;
    }

private:
    QPointer<QPushButton> m_button;
};
} // namespace

namespace VehicleFormKit {

void showWhileFocused(QLineEdit *edit, QPushButton *button)
{
    new FocusShows(edit, button);
}

QLineEdit *edit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QComboBox *combo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void fill(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

QLabel *addRow(QGridLayout *form, int row, const QString &label, QWidget *field, QWidget *extra)
{
    auto *l = new QLabel(label, field->parentWidget());
    form->addWidget(l, row, 0);
    form->addWidget(field, row, 1);
    if (extra)
        form->addWidget(extra, row, 2);
    return l;
}

void enterMovesFocus(const QVector<QWidget *> &chain)
{
    if (!chain.isEmpty())
        new EnterChain(chain);
}

bool pickVehicle(QWidget *owner, QLineEdit *plate, QLineEdit *coach)
{
    db::Query &qty = dbhouse->qty;
    qty.close();
    qty.clearParams();
    qty.setSql(QStringLiteral("select * from jx_clb where cphm like :cphm order by iid "));
    qty.setParam(QStringLiteral("cphm"), plate->text() + QLatin1Char('%'));
    qty.open();
    bool taken = false;
    {
        TFormdcclxx dlg(owner);
        if (dlg.exec() == QDialog::Accepted && qty.isOpen() && !qty.isEmpty() && qty.recNo() >= 0) {
            plate->setText(qty.text(QStringLiteral("cphm")));
            coach->setText(qty.text(QStringLiteral("syr")));
            taken = true;
        }
    }
    qty.close();
    return taken;
}

} // namespace VehicleFormKit
