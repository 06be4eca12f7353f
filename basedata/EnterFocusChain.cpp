/*
 * Filters the key presses of a row of fields so that Enter moves on to the next one. The filter
 * object is a child of the first field and is deleted with it.
 */
#include "basedata/EnterFocusChain.h"

#include <QKeyEvent>
#include <QWidget>

EnterFocusChain::EnterFocusChain(const QVector<QWidget *> &fields) : QObject(fields.value(0)), m_fields(fields)
{
    // Stops one short: of three fields, only the first two are filtered, so Enter in the last
    // keeps its usual effect.
    for (int i = 0; i + 1 < m_fields.size(); ++i)
        m_fields[i]->installEventFilter(this);
}

EnterFocusChain *EnterFocusChain::install(const QVector<QWidget *> &fields)
{
    return fields.isEmpty() ? nullptr : new EnterFocusChain(fields);
}

bool EnterFocusChain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    const int i = m_fields.indexOf(static_cast<QWidget *>(watched));
    if (i < 0 || i + 1 >= m_fields.size())
        return false;
    m_fields[i + 1]->setFocus();
    // the key must not also press the dialog's default button
    return true;
}
