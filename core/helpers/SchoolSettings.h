#pragma once
// The rules behind the school-name and expense-type dialog, callable without it.

#include <QString>

class QWidget;

namespace SchoolSettings {

// Why the name cannot be the school name ("单位名称不能为空！", or the first
// character the GBK settings file cannot hold, named), or empty when it can.
QString schoolNameRefusal(const QString &name);

// str_jxmc := name and the settings file written at once; false, said in a
// box over owner, when the file could not be written (the setting keeps its
// new value in memory).
bool saveSchoolName(const QString &name, QWidget *owner);

// qzcfy over every expense type, ordered by name.
void openExpenseTypes();
// Adds a type through qins; the same name may be added twice.
void addExpenseType(const QString &fylx);
// Deletes qzcfy's current row by iid through qup and reopens qzcfy; false
// when the list is closed or empty.
bool deleteCurrentExpenseType();

} // namespace SchoolSettings
