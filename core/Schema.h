#pragma once
// The database: every table, the indexes the look-ups need, and the rows the
// database ships with (menu functions fcd/scd, the operator admin).

#include "core/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Schema {
// The password admin has in a new database (one digit, named by the login hint).
QString defaultAdminPassword();
// Names of every table createTables makes.
QStringList tableNames();
void createTables(db::Connection &c);
void writeShippedRows(db::Connection &c);
// Retake slots of subject 1..4 (km1bkksjgf1, km1bkksjgf2, ...): subjects 1
// and 4 have two, 2 and 3 have four.
int retakeSlots(int subject);
// Whether the student passed subject 1..4: a "是" in any of its result
// columns; a missing or empty result counts as not passed. Never Null, so
// "= 1" and "= 0" split the students; written this way a condition finds them
// through the index on the four values (ix_xjx_xyb_passed).
QString subjectPassed(int subject);
// Creates the indexes a file made by an earlier version lacks and drops those
// an earlier version made that newer ones replace. An index is the program's
// when its name and its statement are: another tool's index under one of its
// names stays, and the program's goes under the name with "_2", "_3" ...
// Returns, for the operator, each index that could not be made.
QStringList ensureIndexes(db::Connection &c);
// What an upgrade could not do, each for the operator, and the shape of the
// file (its tables, indexes, views and triggers) it left.
struct Undone {
    QStringList why; // empty: the upgrade finished
    QByteArray shape;
};
// Run at open: brings a file made by an earlier version (or written by another
// tool) up to this one in one transaction: the register's columns in their
// order, its name keys, the indexes, then the rights rows of the operators
// that version gave every function. Indexes, views and triggers of other
// tools stay as they are. Given what an earlier upgrade left undone, while the
// file keeps the shape it left that is not tried again and is returned as it was.
Undone upgrade(db::Connection &c, const Undone &before = {});
// Whether upgrade has more to do than check the name keys: the first open of
// an earlier version's file, which can take seconds.
bool conversionNeeded(db::Connection &c, const Undone &before = {});
// Where the open keeps what the last conversion of the database left undone,
// beside it, so that it is told once.
QString undoneFile(const QString &database);
Undone readUndone(const QString &database);
// Removes the file when nothing is undone.
void keepUndone(const QString &database, const Undone &undone);
// The tables and columns ("table" or "table.column") of this release's schema
// that the open file lacks; empty for a whole database of ours.
QStringList missingParts(db::Connection &c);
// Creates a new database file with tables and shipped rows, made under
// unfinishedFile(path) and renamed into place once whole. Refuses (returns an
// error text) when the file exists; an empty text means success.
QString initDatabase(const QString &path, const QString &key);
// Where initDatabase makes the file; one a run cut off left is made anew.
QString unfinishedFile(const QString &path);
} // namespace Schema
