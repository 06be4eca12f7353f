#include "basedata/VehicleFormKit.h"

#include "basedata/RepairRecords.h"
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
#include <QLocale>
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

class UnsignedAmountFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        if (t.isEmpty() || k->modifiers() & Qt::ControlModifier)
            return false; // navigation keys and shortcuts
        if (t.size() == 1 && t.at(0).unicode() < 32 && t.at(0).unicode() != 8 && t.at(0).unicode() != 27)
            return false; // Return, Tab
        for (QChar c : t)
            if (!RepairRecords::amountKeyAllowed(c))
                return true;
        return false;
    }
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

QString notADateMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的日期（应为年-月-日，如2024-03-07）！").arg(text);
}

QString notANumberMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的数字！").arg(text);
}

QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("“%1”不是有效的整数！").arg(text);
}

QDate dateOf(QWidget *parent, const QString &text)
{
    if (text.trimmed().isEmpty())
        return QDate();
    const QDate d = DateField::toDate(text);
    if (!d.isValid()) {
        Msg::error(parent, notADateMessage(text));
        Msg::abort();
    }
    return d;
}

double numberOf(QWidget *parent, const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        Msg::error(parent, notANumberMessage(text));
        Msg::abort();
    }
    return v;
}

void enterMovesFocus(const QVector<QWidget *> &chain)
{
    if (!chain.isEmpty())
        new EnterChain(chain);
}

void installUnsignedAmountFilter(QLineEdit *edit)
{
    edit->installEventFilter(new UnsignedAmountFilter(edit));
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
