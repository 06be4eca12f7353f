#pragma once
// How windows open the student record editor on the data module's student
// list qcxxyx (the opener owns that list's statement).

#include <QString>

class DbGrid;
class QWidget;
namespace db {
class Query;
}

// "新增": a new student; the ID can be typed.
void OpenStudentEditorForNew(QWidget *owner, DbGrid *listGrid = nullptr);
// "修改" / double click: the student at the list's current row, ID read-only.
// Afterwards the list is re-opened and put back on SelectedStudentId as it
// was when the editor opened (first row when it is gone). Nothing happens on
// a closed or empty list. The list is qcxxyx unless a window that keeps its
// own passes it.
void OpenStudentEditorOnCurrent(QWidget *owner, DbGrid *listGrid = nullptr, db::Query *list = nullptr);
// Re-opens the list (qcxxyx by default) with its statement and moves to the
// row whose sfzh begins with id (case-insensitive); the first row when none does.
// On a register statement the row is found without reading the rows ahead.
void ReopenStudentListAt(const QString &id, DbGrid *listGrid = nullptr, db::Query *list = nullptr);
