#pragma once
// Answers the next modal dialog from inside its exec(): the action runs once
// the dialog is the active modal widget.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

inline void whenModal(std::function<void(QWidget *)> action, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action, triesLeft] {
        if (QWidget *w = QApplication::activeModalWidget())
            action(w);
        else if (triesLeft > 0)
            whenModal(action, triesLeft - 1);
    });
}

// Shows a window and makes it active, so that focus events reach its fields.
inline bool showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    for (int i = 0; i < 50 && QApplication::activeWindow() != w; ++i)
        QApplication::processEvents();
    return QApplication::activeWindow() == w;
}
