#include "students/ExamWindowParts.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "students/ExamBookingService.h"
#if __has_include("students/StudentEditorOpeners.h")
#include "students/StudentEditorOpeners.h"
#define HAVE_STUDENT_EDITOR 1
#endif

void ExamWindowParts::openListedStudent(QWidget *owner, ExamBookingService &service)
{
    bool ready = false;
    Msg::guard(owner, [&] {
        db::Query &list = dbhouse->qyycx;
        if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
            return;
        service.selectStudent(list.text(QStringLiteral("sfzh")));
        ready = true;
    });
    // the booking list keeps the rows of its last query
#ifdef HAVE_STUDENT_EDITOR
    if (ready)
        OpenStudentEditorOnCurrent(owner);
#endif
}
