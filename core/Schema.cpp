#include "core/Schema.h"

#include "core/PasswordHash.h"

#include <QFileInfo>

QString Schema::defaultAdminPassword()
{
    return QStringLiteral("1");
}

void Schema::createTables(db::Connection &c)
{
    c.exec(QStringLiteral("create table userk (dm text(7) collate nocase, loginuser text(10) collate nocase, "
                          "pd text(200), userid text(3) collate nocase, grant1 text(50) collate nocase, yfjejx decimal)"));
}

void Schema::writeShippedRows(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("insert into userk(dm,loginuser,pd,userid) values('admin','admin',:pd,'001')"));
    q.setParam(QStringLiteral("pd"), PasswordHash::make(defaultAdminPassword()));
    q.execSql();
}

QString Schema::initDatabase(const QString &path, const QString &key)
{
    if (QFileInfo::exists(path))
        return QStringLiteral("%1 exists; it is left as it is").arg(path);
    db::Connection c;
    try {
        c.open(path, key, true);
        db::Transaction t(c);
        createTables(c);
        writeShippedRows(c);
        t.commit();
        c.close();
    } catch (const db::DbError &e) {
        c.close();
        QFile::remove(path);
        return e.message();
    }
    return QString();
}
