#pragma once
// Operator passwords are kept as "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64). A stored value of digits only is a password an
// older database kept in the clear; it is compared as text.

#include <QString>

namespace PasswordHash {
constexpr int DefaultIterations = 600000;
// Cost of new hashes; tests lower it through DEVADURUDU_PBKDF2_ITERATIONS.
int iterations();
QString make(const QString &password, int iterations = 0);
bool check(const QString &password, const QString &stored);
bool isLegacyClear(const QString &stored);
} // namespace PasswordHash
