#pragma once
// Program-wide state of the student record editor and the register list.

#include <QString>

// false: the editor enters a new student; true: it modifies the loaded one.
inline bool StudentEditMode = false;
// The ID-card number of the current student of the register list.
inline QString SelectedStudentId;

