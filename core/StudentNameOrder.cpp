#include "core/StudentNameOrder.h"

#include "core/Database.h"
#include "core/SqlText.h"
#include "core/helpers/Pinyin.h"

#include <QStringList>

namespace StudentNameOrder {

QString column()
{
    return QStringLiteral("pypx");
}

bool isHidden(const QString &field)
{
    return field.compare(column(), Qt::CaseInsensitive) == 0;
}

QVariant keyOf(const QVariant &name)
{
    if (name.isNull())
        return QVariant();
    return PinyinSortKey(name.toString());
}

void addKey(QVariantHash &row)
{
    row.insert(column(), keyOf(row.value(QStringLiteral("xyxm"))));
}

namespace {

bool hasColumn(db::Connection &c, const QString &table, const QString &name)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("pragma table_info(%1)").arg(table));
    q.open();
    for (q.first(); !q.eof(); q.next())
        if (q.text(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The indexes over the collation PINYIN, by name.
QStringList collationIndexes(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select name, sql from sqlite_master where type = 'index' and sql is not null"));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        if (isCollationIndex(q.text(QStringLiteral("sql"))))
            names << q.text(QStringLiteral("name"));
    return names;
}

bool keysOfTheseTables(db::Connection &c)
{
    db::Query v(&c);
    v.setSql(QStringLiteral("pragma user_version"));
    v.open();
    return v.integer(QStringLiteral("user_version")) == PinyinSortKeyVersion();
}

} // namespace

bool isCollationIndex(const QString &sql)
{
    // the words of the statement only: another tool's index may say
    // "collate pinyin" in a string or a comment and still be its own
    return SqlText::namesCollation(sql, QStringLiteral("pinyin"));
}

bool needsRewrite(db::Connection &c)
{
    return db::tableExists(c, QStringLiteral("xjx_xyb"))
        && (!hasColumn(c, QStringLiteral("xjx_xyb"), column()) || !keysOfTheseTables(c) || !collationIndexes(c).isEmpty());
}

int bringUpToDate(db::Connection &c)
{
    // Earlier versions kept the order in an index over the collation PINYIN,
    // which only this program knows: other tools could not check, write,
    // vacuum or dump such a file. Whatever else of other tools the file holds
    // stays, even when its name or text says pinyin.
    for (const QString &name : collationIndexes(c))
        c.exec(QStringLiteral("drop index if exists \"%1\"").arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    if (!db::tableExists(c, QStringLiteral("xjx_xyb")))
        return 0;
    if (!hasColumn(c, QStringLiteral("xjx_xyb"), column()))
        c.exec(QStringLiteral("alter table xjx_xyb add column %1 blob").arg(column()));

    // Keys made with other reading tables are all rewritten; otherwise each
    // is compared with the key of its name as it stands now.
    const bool sameTables = keysOfTheseTables(c);
    db::Query rows(&c);
    rows.setSql(QStringLiteral("select iid, xyxm, %1 as k from xjx_xyb").arg(column()));
    rows.open();
    db::Query put(&c);
    put.setSql(QStringLiteral("update xjx_xyb set %1 = :k where iid = :iid").arg(column()));
    int rewritten = 0;
    for (rows.first(); !rows.eof(); rows.next()) {
        const QVariant stored = rows.value(QStringLiteral("k"));
        const QVariant key = keyOf(rows.value(QStringLiteral("xyxm")));
        if (sameTables && stored.isNull() == key.isNull() && stored.toByteArray() == key.toByteArray())
            continue;
        put.setParam(QStringLiteral("k"), key);
        put.setParam(QStringLiteral("iid"), rows.value(QStringLiteral("iid")));
        put.execSql();
        ++rewritten;
    }
    rows.close();
    if (!sameTables)
        c.exec(QStringLiteral("pragma user_version = %1").arg(PinyinSortKeyVersion()));
    return rewritten;
}

} // namespace StudentNameOrder
