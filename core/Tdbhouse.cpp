/*
 * Owns the database connection and the named queries, and finds a query by its name. Opening the
 * connection also upgrades the schema and compares the undone work before and after, so that
 * listeners hear only of new reasons.
 */
#include "core/Tdbhouse.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/Schema.h"

#include <QMetaMethod>
#include <QScopeGuard>

Tdbhouse::Tdbhouse(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dbhouse"));
// Turns a member's name into its key: qkh is stored under "qkh" with its address.
#define TDBHOUSE_REGISTER(n) m_byName.insert(QStringLiteral(#n), &n);
    TDBHOUSE_QUERIES(TDBHOUSE_REGISTER)
#undef TDBHOUSE_REGISTER
    // The report datasets' fixed command texts.
    qkh.setSql(QStringLiteral("select * from tb_khb"));
    qdd.setSql(QStringLiteral("select * from tb_mxb order by djh, rowid"));
    qkdst.setSql(QStringLiteral("select * from  tb_hzb"));
    qkdstzm.setSql(QStringLiteral("select * from  tb_sqb"));
    qkdstsq.setSql(QStringLiteral("select * from  tb_sqb"));
    qkdst2.setSql(QStringLiteral("select * from  x_txbdy"));
    m_byName.insert(QStringLiteral("qkhdb_s"), &qkh);
    m_byName.insert(QStringLiteral("qdddb_s"), &qdd);
    m_byName.insert(QStringLiteral("qkdst_s"), &qkdst);
    m_byName.insert(QStringLiteral("qkdstzm_s"), &qkdstzm);
    m_byName.insert(QStringLiteral("qkdstsq_s"), &qkdstsq);
    m_byName.insert(QStringLiteral("qkdst2_s"), &qkdst2);
}

Tdbhouse::~Tdbhouse()
{
    adoacccon.close();
}

db::Query *Tdbhouse::component(const QString &name)
{
    auto it = m_byName.constFind(name);
    if (it != m_byName.constEnd())
        return it.value();
    // Tried only after the exact name: "qkh_s" leads to "qkh", while "qkhdb_s" is already found
    // through its own entry.
    if (name.endsWith(QStringLiteral("_s")))
        return m_byName.value(name.left(name.size() - 2), nullptr);
    return nullptr;
}

void Tdbhouse::openConnection()
{
    // Closed first, so that the method can be called again on an open connection.
    adoacccon.close();
    DatabaseKey::openDatabase(adoacccon, AppPaths::databaseFile());
    // Read before the upgrade, as it is both its input and the yardstick for what is new
    // afterwards.
    const Schema::Undone before = Schema::readUndone(AppPaths::databaseFile());
    Schema::Undone after;
    if (!Schema::conversionNeeded(adoacccon, before)) {
        after = Schema::upgrade(adoacccon, before);
    } else {
        Q_EMIT conversionStarted();
        // The guard emits the end signal even when upgrade throws, so each start is followed by a
        // finish.
        const auto finished = qScopeGuard([this] { Q_EMIT conversionFinished(); });
        after = Schema::upgrade(adoacccon, before);
    }
    if (after.why == before.why && after.shape == before.shape)
        return;
    QStringList untold;
    // With A undone before and A and B after, only B is told.
    for (const QString &why : std::as_const(after.why))
        if (!before.why.contains(why))
            untold << why;
    if (!untold.isEmpty()) {
        // kept as told only when someone was there to tell: the next open tells it
        if (!isSignalConnected(QMetaMethod::fromSignal(&Tdbhouse::conversionUnfinished)))
            return;
        Q_EMIT conversionUnfinished(untold);
    }
    Schema::keepUndone(AppPaths::databaseFile(), after);
}

void Tdbhouse::openReportDataset(db::Query &q)
{
    // The text is copied before closing, then set again for the fresh open.
    QString text = q.sql();
    q.close();
    q.setSql(text);
    q.open();
}
