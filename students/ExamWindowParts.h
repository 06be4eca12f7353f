#pragma once
// Pieces the exam windows share: the maximised child frame and the
// progress callback that drives a window's progress bar.

#include "core/ChildWindows.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QWidget>
#include <functional>

class ExamBookingService;

namespace ExamWindowParts {

// 学员信息: the record editor on the student of the booking list's current row;
// nothing on a closed or empty list.
void openListedStudent(QWidget *owner, ExamBookingService &service);

// The exam windows are maximised children of the main window.
inline void showMaximized(QWidget *w)
{
    MaximiseInFrame(w, true);
}

// pump: let the window repaint after each step (no operator input meanwhile).
inline std::function<void(int, int)> progressOf(QProgressBar *bar, bool pump = false)
{
    return [bar, pump](int done, int total) {
        if (done == 0) {
            bar->setMinimum(0);
            bar->setMaximum(qMax(total, 1));
        }
        bar->setValue(done);
        if (pump) {
            bar->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
}

} // namespace ExamWindowParts
