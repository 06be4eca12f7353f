#pragma once
// Copying the database file out to a backup folder and a backup back over it.
// The connection is closed while the file is copied, every copy is proved to
// open with the database password before it counts, and a replacement goes
// through a temporary file so that a failed copy leaves the old file as it was.

#include "core/Tdbhouse.h"

#include <QString>

namespace DatabaseBackup {

enum class Result {
    Ok,
    NoFolder,         // the folder neither exists nor can be made
    DataFolder,       // the program's own dat folder
    CopyFailed,       // the copy could not be made or does not open
    NotAdmin,         // only admin restores
    NoSource,         // the backup file is not there
    SourceIsDatabase, // the database file itself was chosen
    BadSource,        // not a database of this program, or it does not open with the password
    ReplaceFailed,    // the database could not be replaced or reopened
};

QString fileName();       // redazaz.mdb
QString defaultFolder();  // program folder + "backup"
// A typed folder: trimmed, without trailing separators, relative to the program folder.
QString resolveFolder(const QString &typed);
bool isDataFolder(const QString &folder);
bool isDatabaseFile(const QString &file);
bool isAdmin(const QString &operatorCode);
// True when a file can be created in the folder.
bool isWritableFolder(const QString &folder);
// True when the file opens with the database password and passes a quick check.
bool opensWithKey(const QString &file);
// opensWithKey, and the file holds the tables every database of ours has.
bool isProgramDatabase(const QString &file);

Result backup(Tdbhouse &dbh, const QString &folder);
Result restore(Tdbhouse &dbh, const QString &file, const QString &operatorCode);

} // namespace DatabaseBackup
