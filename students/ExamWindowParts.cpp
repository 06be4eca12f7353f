/*
 * Opens the student editor for the booking list's current row, after looking that student up by ID
 * number.
 */
#include "students/ExamWindowParts.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "students/ExamBookingService.h"
#include "students/StudentEditorOpeners.h"

void ExamWindowParts::openListedStudent(QWidget *owner, ExamBookingService &service)
{
    // Stays false without a current row or when the look-up throws, so no editor opens.
    bool ready = false;
    Msg::guard(owner, [&] {
        db::Query &list = dbhouse->qyycx;
        if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
            return;
        service.selectStudent(list.text(QStringLiteral("sfzh")));
        ready = true;
    });
    // the booking list keeps the rows of its last query
    if (ready)
        OpenStudentEditorOnCurrent(owner);
}
