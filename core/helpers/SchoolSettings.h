#pragma once
// The rules behind the school-name and expense-type dialog, callable without it.

#include <QString>

namespace SchoolSettings {

// str_jxmc := name and the settings file written at once; false when the file
// could not be written (the setting keeps its new value in memory).
bool saveSchoolName(const QString &name);

// qzcfy over every expense type, ordered by name.
void openExpenseTypes();
// Adds a type through qins; the same name may be added twice.
void addExpenseType(const QString &fylx);
// Deletes qzcfy's current row by iid through qup and reopens qzcfy; false
// when the list is closed or empty.
bool deleteCurrentExpenseType();

} // namespace SchoolSettings
