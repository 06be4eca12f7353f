#pragma once
// The gallery's double click: the progress query of one coach's students,
// shown modally and owned by the gallery. The data module's student list
// qcxxyx is closed once it has returned.

#include <QString>

class QWidget;

// Opens the progress window of the coach's students and returns when it closed.
void ShowCoachStudents(QWidget *owner, const QString &coachName);

// What the gallery calls; tests put their own here.
using CoachStudentsOpener = void (*)(QWidget *owner, const QString &coachName);
inline CoachStudentsOpener OpenCoachStudents = &ShowCoachStudents;
