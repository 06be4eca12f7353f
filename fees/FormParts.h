#pragma once
// Small builders for the fixed-layout fee windows: a control with its
// objectName at its place, a caption label, a status bar of text panels.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVector>

namespace FormParts {

template <class W>
W *make(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *widget = new W(parent);
    widget->setObjectName(name);
    widget->setGeometry(x, y, w, h);
    return widget;
}

inline QLabel *label(QWidget *parent, const QString &text, int x, int y, int w = 80, int h = 22)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

inline QLineEdit *edit(QWidget *parent, const QString &name, int x, int y, int w, int h = 22)
{
    return make<QLineEdit>(parent, name, x, y, w, h);
}

inline QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y, int w = 80,
                           int h = 26)
{
    auto *b = make<QPushButton>(parent, name, x, y, w, h);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

// Panels as labels in the bar, in order; texts given are fixed captions.
inline QVector<QLabel *> panels(QStatusBar *bar, const QStringList &texts)
{
    QVector<QLabel *> out;
    for (const QString &t : texts) {
        auto *l = new QLabel(t, bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(out.size()));
        bar->addWidget(l);
        out << l;
    }
    return out;
}

} // namespace FormParts
