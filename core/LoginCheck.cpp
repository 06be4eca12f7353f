/*
 * Runs the login steps in a fixed order and returns at the first that fails, so the outcome names
 * that step; on the way it fills the shared operator state.
 */
#include "core/LoginCheck.h"

#include "core/LoginState.h"
#include "core/PasswordHash.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"

bool PasswordAccepted(const QString &password)
{
    // For example "0012" passes, while "12a" and "3000000000" do not, the latter being too large
    // for an int.
    bool numeric = false;
    password.toInt(&numeric);
    return !password.isEmpty() && numeric;
}

LoginCheckResult CheckLogin(Tdbhouse &dbh, TGlobal *settings, const QString &code, const QString &password)
{
    try {
        dbh.openConnection();
    } catch (const db::DbError &) {
        return {LoginOutcome::DataError, {}};
    }
    if (settings) {
        settings->strjczy = code;
        settings->SaveSettings();
    }
    if (password.isEmpty() || code.isEmpty())
        return {LoginOutcome::EmptyFields, {}};
    if (!PasswordAccepted(password))
        return {LoginOutcome::NotNumeric, {}};
    // The flag is only cleared here; success is reported through the outcome, and the returns
    // above leave the flag unchanged.
    LoginSucceeded = false;

    db::Query &q = dbh.userk;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from userk where dm=:dm"));
    q.setParam(QStringLiteral("dm"), code);
    q.open();
    if (q.isEmpty()) {
        q.close();
        return {LoginOutcome::UnknownCode, {}};
    }
    LoginCheckResult r{LoginOutcome::WrongPassword, q.text(QStringLiteral("pd"))};
    CurrentOperatorCode = q.text(QStringLiteral("dm"));
    CurrentOperatorId = q.text(QStringLiteral("userid"));
    CurrentOperatorName = q.text(QStringLiteral("loginuser"));
    q.close();
    if (PasswordHash::check(password, r.storedPassword))
        r.outcome = LoginOutcome::Success;
    return r;
}
