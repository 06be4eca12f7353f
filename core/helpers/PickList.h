#pragma once
// The statements behind the pick lists: searches bound by name from the search
// edit, and the deletes by iid that three of the lists offer.

#include "core/Database.h"

#include <QStringList>

namespace PickList {

// A search binds db::likePattern of the typed text: its statement writes
// "like :p escape '\'".
using Match = db::Like;

// Replaces the list by sql with every named parameter bound to the pattern of text.
void search(db::Query &list, const QString &sql, const QStringList &params, const QString &text, Match match);

// Replaces the list by a statement without parameters.
void load(db::Query &list, const QString &sql);

// The list is open and holds at least one row.
bool hasRows(db::Query &list);

// Deletes the list's current row from table by its iid through run (the
// shared qup), then closes and reopens the list with its last statement.
// False, with nothing deleted, when the list is closed or empty. A delete a
// trigger dropped throws DbError (Cause::NotWritten).
bool deleteCurrent(db::Query &list, db::Query &run, const QString &table);

// Closes and reopens a list with its last statement and parameters.
void reopen(db::Query &list);

} // namespace PickList
