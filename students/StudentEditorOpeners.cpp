/*
 * Runs the student editor as a modal dialog, for a new student or for the list's current one. An
 * edit goes in a fixed order: recompute the totals, load the record, run the editor, then re-open
 * the list at the ID remembered beforehand. StudentEditMode is shared state and is set before the
 * editor is constructed.
 */
#include "students/StudentEditorOpeners.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "students/RegisterQuery.h"
#include "students/StudentEditorState.h"
#include "students/TFormxzxyqk.h"

#include <memory>

void OpenStudentEditorForNew(QWidget *owner, DbGrid *listGrid)
{
    StudentEditMode = false;
    auto editor = std::make_unique<TFormxzxyqk>(owner);
    editor->setListGrid(listGrid);
    editor->bitiniClick();
    editor->setIdReadOnly(false);
    editor->exec();
}

void ReopenStudentListAt(const QString &id, DbGrid *listGrid, db::Query *list)
{
    db::Query &q = list ? *list : dbhouse->qcxxyx;
    if (q.sql().isEmpty())
        return;
    // a register statement finds the row by its place in the order; a list
    // of another window is read up to the row
    if (RegisterQuery::reopenOnIdPrefix(q, id)) {
        if (listGrid)
            listGrid->refresh();
        return;
    }
    q.close();
    q.open();
    int found = -1;
    // Every text starts with an empty prefix, so an empty id skips the search and lands on the
    // first row.
    if (!id.isEmpty()) {
        const int f = q.fieldIndex(QStringLiteral("sfzh"));
        for (int row = 0; f >= 0; ++row) {
            // Rows are fetched in blocks as the search reaches them; a zero from fetchMore means
            // the list has ended without a match.
            if (row >= q.fetchedCount() && q.fetchMore(256) == 0)
                break;
            if (db::Query::displayText(q.valueAt(row, f)).startsWith(id, Qt::CaseInsensitive)) {
                found = row;
                break;
            }
        }
    }
    if (found >= 0)
        q.setRecNo(found);
    else
        q.first();
    if (listGrid)
        listGrid->refresh();
}

void OpenStudentEditorOnCurrent(QWidget *owner, DbGrid *listGrid, db::Query *list)
{
    Msg::guard(owner, [owner, listGrid, list] {
        db::Query &q = list ? *list : dbhouse->qcxxyx;
        if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
            return;
        // the register follows its current row, which the editor's save moves
        const QString back = SelectedStudentId;
        RecomputeStudentBalances(q.text(QStringLiteral("sfzh")));
        StudentEditMode = true;
        {
            // The inner block destroys the editor, which was given a pointer to this query, before
            // the list is re-opened.
            auto editor = std::make_unique<TFormxzxyqk>(owner);
            editor->setListGrid(listGrid);
            editor->setList(&q);
            editor->bitiniClick();
            editor->LoadStudentIntoEditor();
            editor->setIdReadOnly(true);
            editor->exec();
        }
        ReopenStudentListAt(back, listGrid, &q);
    });
}
