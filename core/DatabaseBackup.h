#pragma once
// Copying the database file out to a backup folder and a backup back over it.
// The connection is closed while the file is copied, every copy is proved to
// open with the database password before it counts, and a replacement goes
// through a temporary file so that a failed copy leaves the old file as it was.

#include "core/Tdbhouse.h"

#include <QString>
#include <functional>
#include <optional>

namespace DatabaseBackup {

enum class Result {
    Ok,
    NoFolder,         // the folder neither exists nor can be made
    DataFolder,       // the program's own dat folder
    CopyFailed,       // the copy could not be made or does not open
    NotAdmin,         // only admin restores
    NoSource,         // the backup file is not there
    SourceIsDatabase, // the database file itself was chosen
    NotOurs,          // not a whole database of this program
    // opens under no key an open tries nor the one given: a wrong password,
    // or a first page so damaged that it looks the same
    WrongPassword,
    Damaged,          // opens, but its pages or its conversion fail
    Cancelled,        // the operator gave no password
    ReplaceFailed,    // the database could not be replaced or reopened
    NotKept,          // the database as it was could not be kept in the automatic-backup folder
};

// Asked for the password a backup was made with when no key an open of the
// database tries opens it; nullopt when the operator cancels.
using PasswordAsker = std::function<std::optional<QString>()>;

QString fileName();       // redazaz.mdb
// Where a restore proves and converts the backup before it takes the database's place.
QString restoreCopy();
// Where a manual backup into the folder writes its copy before it takes its place.
QString partialCopy(const QString &folder);
QString defaultFolder();  // the automatic-backup default inside the program folder
// A typed folder: trimmed, without trailing separators, relative to the program folder.
QString resolveFolder(const QString &typed);
bool isDataFolder(const QString &folder);
bool isDatabaseFile(const QString &file);
bool isAdmin(const QString &operatorCode);
// True when a file can be created in the folder.
bool isWritableFolder(const QString &folder);
// True when the file opens with the database password and passes a quick check.
bool opensWithKey(const QString &file);
// Why the file is not a whole database of ours under a key an open of the
// database tries (its tables and columns checked, no page read): empty when it is.
QString wholeDatabaseProblem(const QString &file);

Result backup(Tdbhouse &dbh, const QString &folder);
// Keeps the database as it is in the automatic-backup folder (AutoBackup::keep)
// before a step replaces or empties it; false, and problem saying why, when
// it could not. The connection is closed while the file is copied.
bool keepCurrent(Tdbhouse &dbh, QString *problem);
// Restores a whole database of ours, converted as an open converts a file of an
// earlier release and keyed with the database password, after keeping the
// database as it was (keepCurrent). detail receives what is missing, the
// engine's text of a refusal or why the database could not be kept.
Result restore(Tdbhouse &dbh, const QString &file, const QString &operatorCode,
               const PasswordAsker &askPassword = {}, QString *detail = nullptr);

} // namespace DatabaseBackup
