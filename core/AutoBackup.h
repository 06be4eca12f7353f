#pragma once
// The copy of the database the main window leaves on every exit: one file per
// hour, named after the hour, a later exit in that hour replacing it.

#include <QDateTime>
#include <QString>

namespace AutoBackup {
// folder + "/" + yyyyMMddHH + "redazaz.mdb"
QString fileName(const QString &folder, const QDateTime &now);
// Creates the folder (one level) when missing and copies the database file
// into it, overwriting the file of that hour. Returns the file written, or an
// empty text when no backup could be made.
QString run(const QString &databaseFile, const QString &folder, const QDateTime &now);
} // namespace AutoBackup
