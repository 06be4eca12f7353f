#pragma once
// Pieces the exam windows share: the maximised child frame and the
// progress callback that drives a window's progress bar.

#include "core/ChildWindows.h"
#include "core/FormKit.h"
#include "core/ProgressThrottle.h"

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

// The window's progress bar, shown at most every 50 ms and reset after the last step.
inline std::function<void(int, int)> progressOf(QProgressBar *bar, bool pump = false)
{
    auto shown = ThrottledProgress(bar, pump);
    return [shown, bar](int done, int total) {
        shown(done, total);
        if (done >= total)
            FormKit::resetProgress(bar);
    };
}

} // namespace ExamWindowParts
