#pragma once
// Pieces the exam windows share: the maximised child frame.

#include "core/ChildWindows.h"
#include "core/FormKit.h"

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

} // namespace ExamWindowParts
