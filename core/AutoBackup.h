#pragma once
// The copy of the database the main window leaves on every exit: one file per
// hour, named after the hour, a later exit in that hour replacing it.

#include <QDateTime>
#include <QString>
#include <functional>

namespace AutoBackup {
// The folder a first start sets, relative so that it is the program folder's
// own: a copy of the folder backs up into its copy.
QString defaultFolder();
// Beside the database: the backup it made last, so that a backup of another
// database (a copied program folder sharing a backup folder) is never replaced.
QString recordFile(const QString &databaseFile);
// folder + "/" + yyyyMMddHH + "redazaz.mdb"
QString fileName(const QString &folder, const QDateTime &now);
// Why a copy must not replace the hour's backup; empty when it may.
using CopyCheck = std::function<QString(const QString &copy)>;
// A relative folder is taken inside the program folder.
// Creates the folder (one level) when missing and copies the database file
// into it, replacing the file of that hour only with a copy that is whole and
// passes check, and only when that file is this database's own backup.
// Copies an earlier exit left unfinished there are removed. Returns the file
// written, or an empty text when no backup was made; problem then says why
// (it stays empty when there is no folder set or no database to copy).
QString run(const QString &databaseFile, const QString &folder, const QDateTime &now, QString *problem = nullptr,
            const CopyCheck &check = {});
} // namespace AutoBackup
