/*
 * Keeps what each operator may use as yhqxb rows that pair his code with a function name. fcd
 * lists the main functions and scd their sub-functions. openFunctions, openSubFunctions and
 * openGrants leave their queries open for reading, while the look-ups close theirs. Each public
 * grant or revoke runs in one transaction. keepStoredRights brings an older file to the rule that
 * no rows means no rights, so it has to run before that rule is applied to the file.
 */
#include "core/OperatorRights.h"

namespace {
// The file's application id once its operators have their rows. Files of
// earlier versions have 0 there.
const qint32 RightsKeptMark = 0x6A78676C;
// Until the header held the mark, a row under the empty code did; such a row
// is no right of anyone's.
const QString LegacyKeptRow = QStringLiteral("rights_kept");

qint32 applicationId(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("pragma application_id"));
    q.open();
    return q.integer(q.fieldName(0));
}

char16_t foldAscii(char16_t ch)
{
    // Q is 81, so 81 - 65 + 97 gives 113, which is q. Characters outside A to Z come back
    // unchanged.
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch - u'A' + u'a') : ch;
}
} // namespace

OperatorRights::OperatorRights(Tdbhouse &dbh) : m_dbh(dbh) {}

bool OperatorRights::sameCode(const QString &a, const QString &b)
{
    // Equal sizes also let the loop below index both codes with one counter.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldAscii(a.at(i).unicode()) != foldAscii(b.at(i).unicode()))
            return false;
    return true;
}

// Admin and ADMIN match too; a code with a blank added does not.
bool OperatorRights::isSuperUser(const QString &code)
{
    return sameCode(code, QStringLiteral("admin"));
}

void OperatorRights::openFunctions()
{
    db::Query &q = m_dbh.funk;
    q.close();
    q.setSql(QStringLiteral("select * from fcd "));
    q.open();
}

void OperatorRights::openSubFunctions(const QString &ownerename)
{
    db::Query &q = m_dbh.subfunk;
    q.close();
    q.setSql(QStringLiteral("select * from scd where ownerename=:owner order by rowid"));
    q.setParam(QStringLiteral("owner"), ownerename);
    q.open();
}

void OperatorRights::openGrants(const QString &code)
{
    db::Query &q = m_dbh.yhgrant;
    q.close();
    q.setSql(QStringLiteral("select * from yhqxb where loginuser= :tj "));
    q.setParam(QStringLiteral("tj"), code);
    q.open();
}

QStringList OperatorRights::operatorCodes()
{
    db::Query &q = m_dbh.pub;
    q.close();
    q.setSql(QStringLiteral("select loginuser,dm from userk"));
    q.open();
    QStringList codes;
    for (q.first(); !q.eof(); q.next())
        codes << q.text(QStringLiteral("dm"));
    q.close();
    return codes;
}

// Empty when no operator has the code.
QString OperatorRights::operatorName(const QString &code)
{
    db::Query &q = m_dbh.qed;
    q.close();
    q.setSql(QStringLiteral("select loginuser,dm from userk where dm=:tj"));
    q.setParam(QStringLiteral("tj"), code);
    q.open();
    QString name = q.isEmpty() ? QString() : q.text(QStringLiteral("loginuser"));
    q.close();
    return name;
}

// Deletes before inserting, so a repeated grant leaves one row and refreshes its caption. It
// starts no transaction; grantMain and grantSub hold one around it.
void OperatorRights::grantItem(const QString &code, const QString &name, const QString &caption)
{
    db::Query &q = m_dbh.qed;
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("fdde"), name);
    q.setParam(QStringLiteral("user"), code);
    q.deleteRows(QStringLiteral("yhqxb"), QStringLiteral("funcename= :fdde and loginuser= :user"));
    q.clearParams();
    q.insertRow(QStringLiteral("yhqxb"), {{QStringLiteral("loginuser"), code},
                                          {QStringLiteral("funcename"), name},
                                          {QStringLiteral("funccname"), caption}});
    q.clearParams();
}

void OperatorRights::grantMain(const QString &code, const QString &mainName, const QString &mainCaption)
{
    db::Transaction t(m_dbh.adoacccon);
    grantItem(code, mainName, mainCaption);
    db::Query &q = m_dbh.cx;
    q.close();
    q.setSql(QStringLiteral("select * from scd where ownerename=:owner order by rowid"));
    q.setParam(QStringLiteral("owner"), mainName);
    q.open();
    // The list is copied out and cx closed before the sub-functions are granted.
    QVector<QPair<QString, QString>> subs;
    for (q.first(); !q.eof(); q.next())
        subs.append({q.text(QStringLiteral("funcename")), q.text(QStringLiteral("funccname"))});
    q.close();
    q.clearParams();
    for (const auto &s : subs)
        grantItem(code, s.first, s.second);
    t.commit();
}

// The main function is granted along with the sub-function, so the rights name the menu as well as
// the item.
void OperatorRights::grantSub(const QString &code, const QString &mainName, const QString &mainCaption,
                          const QString &subName, const QString &subCaption)
{
    db::Transaction t(m_dbh.adoacccon);
    grantItem(code, mainName, mainCaption);
    grantItem(code, subName, subCaption);
    t.commit();
}

// Starts no transaction: the two inserts need the caller's, or a failure between them would leave
// half the rights. With 3 rows in fcd and 10 in scd the user gains 13. Nothing is deleted here, so
// rows he already has must be cleared first, as grantAll does.
void OperatorRights::insertAllRows(db::Connection &c, const QString &user)
{
    db::Query q(&c);
    // one row per function and per sub-function
    const qint64 functions = q.countRows(QStringLiteral("fcd"), QStringLiteral("1"));
    q.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)"
                            " select :t0, ownerename, ownercname from fcd order by rowid"));
    q.setParam(QStringLiteral("t0"), user);
    q.execExpecting(functions);
    const qint64 subFunctions = q.countRows(QStringLiteral("scd"), QStringLiteral("1"));
    q.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)"
                            " select :t0, funcename, funccname from scd order by rowid"));
    // The t0 set for the first insert still serves this one.
    q.execExpecting(subFunctions);
}

void OperatorRights::grantAll(const QString &code)
{
    db::Transaction t(m_dbh.adoacccon);
    db::Query &cx = m_dbh.cx;
    cx.close();
    cx.clearParams();
    cx.setParam(QStringLiteral("t0"), code);
    cx.deleteRows(QStringLiteral("yhqxb"), QStringLiteral("loginuser= :t0"));
    cx.clearParams();
    // Runs its own query on the same connection, so the inserts belong to the transaction begun
    // above.
    insertAllRows(m_dbh.adoacccon, code);
    t.commit();
}

void OperatorRights::markRightsKept(db::Connection &c)
{
    c.exec(QStringLiteral("pragma application_id = %1").arg(RightsKeptMark));
}

// Needed because having no rows once meant every function and now means none. An operator without
// rows gets the full set, one with 5 rows keeps those 5, and the super user is passed over because
// his rows are not applied.
void OperatorRights::keepStoredRights(db::Connection &c)
{
    // A second conversion would hand every function to an operator whose rights were all revoked
    // since the first.
    if (applicationId(c) == RightsKeptMark)
        return;
    db::Query q(&c);
    q.setSql(QStringLiteral("select count(*) as n from yhqxb where loginuser='' and funcename=:f"));
    q.setParam(QStringLiteral("f"), LegacyKeptRow);
    q.open();
    const bool keptBefore = q.integer(QStringLiteral("n")) > 0;
    q.close();
    QStringList codes;
    // With the legacy row present codes stays empty: no rights are added, and the header mark
    // replaces that row.
    if (!keptBefore) {
        // the same look-up the rights pass makes: whoever it finds nothing for had every function
        q.setSql(QStringLiteral("select dm from userk u where not exists "
                                "(select 1 from yhqxb y where y.loginuser=u.dm) order by rowid"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            codes << q.text(QStringLiteral("dm"));
        q.close();
    }
    db::Transaction t(c);
    for (const QString &code : std::as_const(codes))
        if (!isSuperUser(code))
            insertAllRows(c, code);
    q.setSql(QStringLiteral("delete from yhqxb where loginuser='' and funcename=:f"));
    q.setParam(QStringLiteral("f"), LegacyKeptRow);
    q.execSql();
    // Set in the same transaction as the rows, since a mark without them would leave those
    // operators with nothing.
    markRightsKept(c);
    t.commit();
}

// Removes the row of this one name; revoking a main function leaves its sub-functions granted.
void OperatorRights::revokeItem(const QString &code, const QString &funcename)
{
    // a trigger may drop some of the rows: then none of them goes
    db::Transaction t(m_dbh.adoacccon);
    db::Query &q = m_dbh.cx;
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("fname"), funcename);
    q.setParam(QStringLiteral("user"), code);
    q.deleteRows(QStringLiteral("yhqxb"), QStringLiteral("funcename= :fname and loginuser= :user"));
    q.clearParams();
    t.commit();
}

// Leaves the operator without rows, which the rights pass reads as no item at all.
void OperatorRights::revokeAll(const QString &code)
{
    // a trigger may drop some of the rows: then none of them goes
    db::Transaction t(m_dbh.adoacccon);
    db::Query &q = m_dbh.cx;
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("ssw2"), code);
    q.deleteRows(QStringLiteral("yhqxb"), QStringLiteral("loginuser= :ssw2"));
    q.clearParams();
    t.commit();
}
