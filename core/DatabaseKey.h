#pragma once
// The password that keys the database file. It is an installation setting,
// kept apart from the INI settings: the environment variable
// DEVADURUDU_DB_PASSWORD, else the file dat/redazaz.key of the program folder
// (readable by its owner only), else the built-in default.
//
// A change goes through states that each open: the new key is written to
// dat/redazaz.key.new and synced, a copy of the database under the new key is
// written and synced, the copy takes the database's place in one rename, and
// the new key takes the key file's place in one rename. Opening tries the key
// file, then the pending key, then the default, and finishes or undoes a
// change that was cut off. A change runs under the program folder's lock
// (ProgramLock), so no other change and no program works on the folder then.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace DatabaseKey {
QString defaultPassword();
QString password();
QString keyFile();
QString pendingKeyFile();

// A password as typed, in the change and when a backup's is asked for: the
// blanks around it are not part of it.
QString typedPassword(const QString &typed);
// The password of a line read from standard input (its line end dropped):
// nullopt, with the reason in problem, when the bytes are not UTF-8 text.
std::optional<QString> passwordFromInput(QByteArray line, QString *problem);

// The keys an open tries, in order: the environment variable's alone when it
// is set; else the key file's, the pending key of a change, the default.
QStringList keysToTry();

// Opens the database file with the first key that opens it (only the
// environment variable's when it is set), then finishes a change that was
// cut off after the database got its new key, or undoes one cut off before,
// and removes the copies of changes cut off (opens run under the folder's lock).
// Throws db::DbError when no key opens it, or when it opens but lacks the
// tables of this program (an empty file opens under any key); nothing is
// written to such a file.
void openDatabase(db::Connection &c, const QString &path);

// Removes the copies of changes cut off (only under the folder's lock).
void removeLeftovers();

// Re-keys the database file and stores the new password (typedPassword of
// the text given). Returns an error text, empty only when the folder opens
// under the new password with every row. The copy is checked through a
// connection of its own before it takes the database's place; a failure
// removes only the files this run made. Never prints either password.
// Refused while the password comes from DEVADURUDU_DB_PASSWORD.
QString changePassword(const QString &newPassword);

// The steps of a change, for tests that cut it off after each of them.
enum class ChangeStep { PendingKeyWritten, CopyWritten, CopyInPlace, KeyStored };
void setChangeHook(std::function<void(ChangeStep)> hook);
} // namespace DatabaseKey
