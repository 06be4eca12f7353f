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

bool OperatorEditor::isLoggedIn(const QString &code)
{
    return OperatorRights::sameCode(code, CurrentOperatorCode);
}

QString OperatorEditor::codeToStore(const Fields &f) const
{
    // a code left as it was stays the stored one, even with blanks no typed code can have
    if (m_state == State::Edit && f.dm == m_originalCode)
        return m_originalCode;
    return TypedText::name(f.dm).value_or(QString());
}

OperatorEditor::Check OperatorEditor::checkPassword(const QString &password) const
{
    if (m_state == State::Edit && password.isEmpty())
        return Check::Ok;
    return PasswordAccepted(password) ? Check::Ok : Check::PasswordRefused;
}

OperatorEditor::Check OperatorEditor::validate(const Fields &f)
{
    if (!TypedText::name(f.dm))
        return Check::CodeEmpty;
    if (!TypedText::name(f.loginuser))
        return Check::NameEmpty;
    const QString id = TypedText::name(f.userid).value_or(QString());
    if (id.isEmpty())
        return Check::IdEmpty;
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
    q.setParam(QStringLiteral("dm"), code);
    if (m_state == State::Edit) {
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
            if (m_state == State::New) {
                q.setSql(QStringLiteral("insert into userk(dm,loginuser,userid,pd) values(:dm,:loginuser,:userid,:pd)"));
            } else {
                q.setSql(QStringLiteral("update userk set dm=:dm, loginuser=:loginuser, userid=:userid")
                         + (keepPassword ? QString() : QStringLiteral(", pd=:pd")) + QStringLiteral(" where dm=:olddm"));
                q.setParam(QStringLiteral("olddm"), m_originalCode);
            }
            q.setParam(QStringLiteral("dm"), code);
            q.setParam(QStringLiteral("loginuser"), TypedText::name(f.loginuser).value_or(QString()));
            q.setParam(QStringLiteral("userid"), TypedText::name(f.userid).value_or(QString()));
            if (!keepPassword)
                q.setParam(QStringLiteral("pd"), PasswordHash::make(password));
            q.execSql();
            q.clearParams(); // the hash does not linger in the shared query
            ok = q.rowsAffected() == 1;
            if (ok && (m_state == State::New || code != m_originalCode)) {
                // Rows an earlier version left under the code (it kept a
                // deleted operator's) are no rights of whoever takes it now;
                // a renamed operator's own rows move with him.
                const bool renamed = m_state == State::Edit;
                q.setSql(QStringLiteral("delete from yhqxb where loginuser=:dm")
                         + (renamed ? QStringLiteral(" and loginuser<>:olddm") : QString()));
                q.setParam(QStringLiteral("dm"), code);
                q.setParam(QStringLiteral("olddm"), m_originalCode);
                q.execSql();
                if (renamed) {
                    q.setSql(QStringLiteral("update yhqxb set loginuser=:dm where loginuser=:olddm"));
                    q.execSql();
                }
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
    q.setSql(QStringLiteral("delete from userk where dm=:dm"));
    q.setParam(QStringLiteral("dm"), code);
    q.execSql();
    q.clearParams();
    q.setSql(QStringLiteral("delete from yhqxb where loginuser=:dm"));
    q.setParam(QStringLiteral("dm"), code);
    q.execSql();
    q.clearParams();
    t.commit();
}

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
    q.setSql(QStringLiteral("update userk set pd=:pd where dm=:dm"));
    q.setParam(QStringLiteral("pd"), PasswordHash::make(newPassword));
    q.execSql();
    q.clearParams();
    t.commit();
    return true;
}
