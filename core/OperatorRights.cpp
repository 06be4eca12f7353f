#include "core/OperatorRights.h"

OperatorRights::OperatorRights(Tdbhouse &dbh) : m_dbh(dbh) {}

bool OperatorRights::isSuperUser(const QString &code)
{
    return code.trimmed().toUpper() == QLatin1String("ADMIN");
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
    q.setParam(QStringLiteral("tj"), code.trimmed());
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

QString OperatorRights::operatorName(const QString &code)
{
    db::Query &q = m_dbh.qed;
    q.close();
    q.setSql(QStringLiteral("select loginuser,dm from userk where dm like :tj escape '\\'"));
    q.setParam(QStringLiteral("tj"), db::likePattern(code.trimmed()));
    q.open();
    QString name = q.isEmpty() ? QString() : q.text(QStringLiteral("loginuser"));
    q.close();
    return name;
}

void OperatorRights::grantItem(const QString &code, const QString &name, const QString &caption)
{
    db::Query &q = m_dbh.qed;
    q.close();
    q.setSql(QStringLiteral("delete from yhqxb where funcename=:fdde and loginuser= :user"));
    q.setParam(QStringLiteral("fdde"), name);
    q.setParam(QStringLiteral("user"), code);
    q.execSql();
    q.clearParams();
    q.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname) values(:user,:fname,:fcaption)"));
    q.setParam(QStringLiteral("user"), code);
    q.setParam(QStringLiteral("fname"), name);
    q.setParam(QStringLiteral("fcaption"), caption);
    q.execSql();
    q.clearParams();
}

void OperatorRights::grantMain(const QString &code, const QString &mainName, const QString &mainCaption)
{
    const QString user = code.trimmed();
    db::Transaction t(m_dbh.adoacccon);
    grantItem(user, mainName, mainCaption);
    db::Query &q = m_dbh.cx;
    q.close();
    q.setSql(QStringLiteral("select * from scd where ownerename=:owner order by rowid"));
    q.setParam(QStringLiteral("owner"), mainName);
    q.open();
    QVector<QPair<QString, QString>> subs;
    for (q.first(); !q.eof(); q.next())
        subs.append({q.text(QStringLiteral("funcename")), q.text(QStringLiteral("funccname"))});
    q.close();
    q.clearParams();
    for (const auto &s : subs)
        grantItem(user, s.first, s.second);
    t.commit();
}

void OperatorRights::grantSub(const QString &code, const QString &mainName, const QString &mainCaption,
                          const QString &subName, const QString &subCaption)
{
    const QString user = code.trimmed();
    db::Transaction t(m_dbh.adoacccon);
    grantItem(user, mainName, mainCaption);
    grantItem(user, subName, subCaption);
    t.commit();
}

void OperatorRights::grantAll(const QString &code)
{
    const QString user = code.trimmed();
    db::Transaction t(m_dbh.adoacccon);
    db::Query &cx = m_dbh.cx;
    cx.close();
    cx.setSql(QStringLiteral("delete from yhqxb where loginuser=:t0"));
    cx.setParam(QStringLiteral("t0"), user);
    cx.execSql();
    cx.clearParams();

    auto copyRows = [&](const QString &select, const char *nameField, const char *captionField) {
        db::Query &src = m_dbh.qed;
        src.close();
        src.setSql(select);
        src.open();
        QVector<QPair<QString, QString>> rows;
        for (src.first(); !src.eof(); src.next())
            rows.append({src.text(QLatin1String(nameField)), src.text(QLatin1String(captionField))});
        src.close();
        cx.setSql(QStringLiteral("insert into yhqxb(loginuser,funcename,funccname)"
                                 " values(:t0,:t1,:t2)"));
        for (const auto &r : rows) {
            cx.setParam(QStringLiteral("t0"), user);
            cx.setParam(QStringLiteral("t1"), r.first);
            cx.setParam(QStringLiteral("t2"), r.second);
            cx.execSql();
        }
        cx.clearParams();
    };
    copyRows(QStringLiteral("select * from fcd order by rowid"), "ownerename", "ownercname");
    copyRows(QStringLiteral("select * from scd order by rowid"), "funcename", "funccname");
    t.commit();
}

void OperatorRights::revokeItem(const QString &code, const QString &funcename)
{
    db::Query &q = m_dbh.cx;
    q.close();
    q.setSql(QStringLiteral("delete from yhqxb where funcename=:fname and loginuser=:user"));
    q.setParam(QStringLiteral("fname"), funcename);
    q.setParam(QStringLiteral("user"), code.trimmed());
    q.execSql();
    q.clearParams();
}

void OperatorRights::revokeAll(const QString &code)
{
    db::Query &q = m_dbh.cx;
    q.close();
    q.setSql(QStringLiteral("delete from yhqxb where loginuser=:ssw2"));
    q.setParam(QStringLiteral("ssw2"), code.trimmed());
    q.execSql();
    q.clearParams();
}
