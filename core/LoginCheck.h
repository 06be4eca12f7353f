#pragma once
// One login attempt without the dialog: opens the database, remembers the
// typed code, checks the fields, looks the operator up and checks his
// password. Fills the login state as soon as the operator row is found.

#include <QString>

class Tdbhouse;
class TGlobal;

enum class LoginOutcome {
    DataError,     // the database could not be opened
    EmptyFields,   // does not count
    NotNumeric,    // does not count
    UnknownCode,   // counts
    WrongPassword, // counts
    Success,
};

struct LoginCheckResult {
    LoginOutcome outcome;
    QString storedPassword; // pd of the row found
};

// A password the login takes: not empty, a whole number within 32 bits.
bool PasswordAccepted(const QString &password);

LoginCheckResult CheckLogin(Tdbhouse &dbh, TGlobal *settings, const QString &code, const QString &password);

// The attempt got to the look-up: it counts when it failed.
inline bool LoginReachedLookup(LoginOutcome o)
{
    return o == LoginOutcome::UnknownCode || o == LoginOutcome::WrongPassword || o == LoginOutcome::Success;
}
