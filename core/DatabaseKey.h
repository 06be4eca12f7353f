#pragma once
// The password that keys the database file. It is an installation setting,
// kept apart from the INI settings: the environment variable
// DEVADURUDU_DB_PASSWORD, else the file dat/redazaz.key of the program folder
// (readable by its owner only), else the built-in default.

#include <QString>

namespace DatabaseKey {
QString defaultPassword();
QString password();
QString keyFile();
// Writes the key file; false when it cannot be written.
bool storePassword(const QString &password);
// Re-keys the database file and stores the new password. Returns an error text,
// empty on success. Never prints either password. Refused while the password
// comes from DEVADURUDU_DB_PASSWORD.
QString changePassword(const QString &newPassword);
} // namespace DatabaseKey
