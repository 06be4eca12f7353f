/*
 * Hands the coach's name and owner window to the students' progress query.
 */
#include "basedata/CoachStudents.h"

#include "students/TFormxyjdcx2.h"

void ShowCoachStudents(QWidget *owner, const QString &coachName)
{
    OpenCoachStudentsProgress(coachName, owner);
}
