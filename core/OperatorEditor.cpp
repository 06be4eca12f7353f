/*
 * Checks and writes operator rows in userk and keeps the matching rights rows in yhqxb in step.
 * append or beginEdit starts a pending row, validate and checkPassword judge what was typed, and
 * post writes it and goes back to Browse. post does not repeat those checks, so they have to pass
 * first; what it tests itself is whether the code is taken. During an edit m_originalCode
 * identifies the stored row. The queries belong to the shared data module, so parameters are
 * cleared after use.
 */
#include "core/OperatorEditor.h"

#include "core/LoginCheck.h"
#include "core/LoginState.h"
#include "core/OperatorRights.h"
#include "core/PasswordHash.h"
#include "core/helpers/TypedText.h"

OperatorEditor::OperatorEditor(Tdbhouse &dbh) : m_dbh(dbh) {}

void OperatorEditor::openList()
{
    db::Query &q = m_dbh.quserk;
    q.close();
    q.setSql(QStringLiteral("select * from userk order by userid, dm"));
    q.open();
}

void OperatorEditor::append()
{
    m_state = State::New;
    m_originalCode.clear();
}

void OperatorEditor::beginEdit(const QString &code)
{
    m_state = State::Edit;
    m_originalCode = code;
}

void OperatorEditor::cancel()
{
    m_state = State::Browse;
    m_originalCode.clear();
}

// Compares as the rights code does, so a difference in letter case alone is still the same
// operator.
bool OperatorEditor::isLoggedIn(const QString &code)
{
    return OperatorRights::sameCode(code, CurrentOperatorCode);
}

QString OperatorEditor::codeToStore(const Fields &f) const
{
    // a code left as it was stays the stored one, even with blanks no typed code can have
    if (m_state == State::Edit && f.dm == m_originalCode)
        return m_originalCode;
    // A code the name check refuses becomes empty here; validate reports that case as CodeEmpty.
    return TypedText::name(f.dm).value_or(QString());
}

OperatorEditor::Check OperatorEditor::checkPassword(const QString &password) const
{
    // Empty means keep the stored password, which makes sense for an edit alone; a new operator's
    // empty password goes to PasswordAccepted.
    if (m_state == State::Edit && password.isEmpty())
        return Check::Ok;
    return PasswordAccepted(password) ? Check::Ok : Check::PasswordRefused;
}

// Returns the first check that fails, with the field tests ahead of the database query. A
// duplicate code is not tested here; post does that inside its transaction.
OperatorEditor::Check OperatorEditor::validate(const Fields &f)
{
    if (!TypedText::name(f.dm))
        return Check::CodeEmpty;
    if (!TypedText::name(f.loginuser))
        return Check::NameEmpty;
    const QString id = TypedText::name(f.userid).value_or(QString());
    if (id.isEmpty())
        return Check::IdEmpty;
    // Exactly three characters: 007 passes, 07 and 0007 do not.
    if (id.size() != 3)
        return Check::IdLength;
    if (m_state == State::Edit && OperatorRights::isSuperUser(m_originalCode))
        return Check::SuperUser;
    if (m_state == State::Edit && isLoggedIn(m_originalCode)) {
        if (codeToStore(f) != m_originalCode)
            return Check::LoggedInCode;
        if (id != CurrentOperatorId)
            return Check::LoggedInId;
    }
    db::Query &q = m_dbh.qy;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select * from userk where userid=:userid"));
    q.setParam(QStringLiteral("userid"), id);
    if (m_state == State::Edit) {
        // Without this an unchanged id would count as a duplicate of the operator's own row.
        q.addSql(QStringLiteral(" and dm<>:olddm"));
        q.setParam(QStringLiteral("olddm"), m_originalCode);
    }
    q.open();
    bool taken = !q.isEmpty();
    q.close();
    q.clearParams();
    return taken ? Check::IdDuplicate : Check::Ok;
}

bool OperatorEditor::codeTaken(const QString &code)
{
    db::Query &q = m_dbh.qy;
    q.close();
    q.clearSql();
    // no new code may look like another operator's: blanks and letter case
    // alone would tell them apart
    q.addSql(QStringLiteral("select count(*) as expr1000 from userk where upper(trim(dm))=upper(trim(:dm))"));
    // With Li stored, a new li is taken, and so is Li with blanks around it.
    q.setParam(QStringLiteral("dm"), code);
    if (m_state == State::Edit) {
        // The operator's own row is left out, so he may change li to LI.
        q.addSql(QStringLiteral(" and dm<>:olddm"));
        q.setParam(QStringLiteral("olddm"), m_originalCode);
    }
    q.open();
    bool taken = q.integer(QStringLiteral("expr1000")) > 0;
    q.close();
    q.clearParams();
    return taken;
}

bool OperatorEditor::post(const Fields &f, const QString &password)
{
    if (m_state == State::Browse)
        return false;
    const QString code = codeToStore(f);
    bool ok = false;
    try {
        db::Transaction t(m_dbh.adoacccon);
        if (!codeTaken(code)) {
            db::Query &q = m_dbh.qin;
            q.close();
            q.clearParams();
            // an edit without a typed password keeps the stored one
            const bool keepPassword = m_state == State::Edit && password.isEmpty();
            db::Row row{{QStringLiteral("dm"), code},
                        {QStringLiteral("loginuser"), TypedText::name(f.loginuser).value_or(QString())},
                        {QStringLiteral("userid"), TypedText::name(f.userid).value_or(QString())}};
            if (!keepPassword)
                row.append({QStringLiteral("pd"), PasswordHash::make(password)});
            if (m_state == State::New) {
                q.insertRow(QStringLiteral("userk"), row);
            } else {
                q.setParam(QStringLiteral("olddm"), m_originalCode);
                q.updateRows(QStringLiteral("userk"), row, QStringLiteral("dm= :olddm"));
            }
            q.clearParams(); // the hash does not linger in the shared query
            // Unless exactly one row was written, the rights statements are skipped and the
            // transaction is not committed.
            ok = q.rowsAffected() == 1;
            if (ok && (m_state == State::New || code != m_originalCode)) {
                // Rows an earlier version left under the code (it kept a
                // deleted operator's) are no rights of whoever takes it now;
                // a renamed operator's own rows move with him.
                const bool renamed = m_state == State::Edit;
                q.setParam(QStringLiteral("newdm"), code);
                q.setParam(QStringLiteral("olddm"), m_originalCode);
                // The delete comes before the move, or it would take the moved rows too: on
                // renaming a1 to b2, rows left under b2 go first, then those of a1 become b2. The
                // second condition spares the operator's own rows should the column treat both
                // codes as equal.
                q.deleteRows(QStringLiteral("yhqxb"), QStringLiteral("loginuser= :newdm")
                                                           + (renamed ? QStringLiteral(" and loginuser<> :olddm") : QString()));
                if (renamed)
                    q.updateRows(QStringLiteral("yhqxb"), {{QStringLiteral("loginuser"), code}},
                                 QStringLiteral("loginuser= :olddm"));
                q.clearParams();
            }
            if (ok)
                t.commit();
        }
    } catch (const db::DbError &e) {
        // a database that takes no write at all is no taken code: the window
        // names the cause and what was typed stays for another try
        if (e.cause() != db::DbError::Cause::Other) {
            m_dbh.qin.clearParams();
            throw;
        }
        ok = false;
    }
    m_dbh.qin.clearParams();
    // Reached after a success, a taken code and a failure of cause Other; the rethrow above skips
    // it, so the pending row survives.
    cancel();
    return ok;
}

int OperatorEditor::operatorCount()
{
    db::Query &q = m_dbh.pub;
    q.close();
    q.setSql(QStringLiteral("select count(*) as expr1000 from userk"));
    q.open();
    int n = q.integer(QStringLiteral("expr1000"));
    q.close();
    return n;
}

void OperatorEditor::remove(const QString &code)
{
    db::Query &q = m_dbh.pub;
    db::Transaction t(m_dbh.adoacccon);
    q.close();
    q.clearParams();
    // Both deletes use this parameter, so it is cleared after the second.
    q.setParam(QStringLiteral("code"), code);
    q.deleteRows(QStringLiteral("userk"), QStringLiteral("dm= :code"));
    q.deleteRows(QStringLiteral("yhqxb"), QStringLiteral("loginuser= :code"));
    q.clearParams();
    t.commit();
}

// Works on the stored row and leaves any pending edit alone. An unknown code and a wrong old
// password both return false with nothing written.
bool OperatorEditor::changePassword(const QString &code, const QString &oldPassword, const QString &newPassword)
{
    db::Query &q = m_dbh.pub;
    db::Transaction t(m_dbh.adoacccon);
    q.close();
    q.setSql(QStringLiteral("select * from userk where dm=:dm"));
    q.setParam(QStringLiteral("dm"), code);
    q.open();
    bool found = !q.isEmpty();
    const QString stored = found ? q.text(QStringLiteral("pd")) : QString();
    q.close();
    if (!found || !PasswordHash::check(oldPassword, stored)) {
        q.clearParams();
        return false;
    }
    // The condition uses the dm parameter still set from the select, so clearing has to wait until
    // after this update.
    q.updateRows(QStringLiteral("userk"), {{QStringLiteral("pd"), PasswordHash::make(newPassword)}},
                 QStringLiteral("dm= :dm"));
    q.clearParams();
    t.commit();
    return true;
}
