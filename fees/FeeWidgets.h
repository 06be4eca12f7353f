#pragma once
// Small builders the fee query windows share: named buttons, labels and
// status panels laid out the same way in each.

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace FeeWidgets {

inline QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

inline QLabel *label(QWidget *parent, const QString &text, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A status-bar panel: a sunken label.
inline QLabel *panel(QWidget *parent, const QString &name, const QString &text = QString(), int minWidth = 80)
{
    auto *l = label(parent, text, name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(minWidth);
    return l;
}

} // namespace FeeWidgets
