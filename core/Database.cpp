/*
 * Wraps an SQLite connection, nested transactions and queries that can be scrolled both ways. A
 * Query registers with its Connection and buffers rows as it steps its statements, forward through
 * m_after and backward through m_before; m_rows is one unbroken stretch of the result whose first
 * row has the number m_base. A connection that closes first closes its queries, since their
 * statements belong to its handle. Failures leave as DbError with the engine's code, and the row
 * helpers compare the rows changed with the number meant.
 */
#include "core/Database.h"

#include "core/helpers/Pinyin.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace db {

DbError::DbError(const QString &message, const QString &sql, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_code(code)
{
}

DbError DbError::notOurDatabase(const QString &message)
{
    return DbError(message, {}, SQLITE_NOTADB);
}

// For a write the engine accepted but that met another number of rows than intended; there is no
// engine code, so cause() goes by m_notWritten.
DbError DbError::notWritten(const QString &sql, qint64 changed, qint64 meant)
{
    DbError e(QStringLiteral("%1 row(s) changed where %2 were meant").arg(changed).arg(meant), sql);
    e.m_notWritten = true;
    e.m_nothingSaved = true;
    return e;
}

DbError::Cause DbError::cause() const
{
    if (m_notWritten)
        return Cause::NotWritten;
    // Tested before the switch, because the low byte of this code is SQLITE_READONLY and it would
    // be reported as ReadOnly.
    if (m_code == SQLITE_READONLY_DBMOVED)
        return Cause::Replaced;
    // Extended codes carry the primary one in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    switch (m_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::Busy;
    case SQLITE_READONLY:
        return Cause::ReadOnly;
    case SQLITE_FULL:
        return Cause::DiskFull;
    case SQLITE_NOTADB:
        return Cause::NotOurDatabase;
    case SQLITE_CORRUPT:
        return Cause::Damaged;
    case SQLITE_CONSTRAINT:
        return Cause::Refused;
    default:
        return Cause::Other;
    }
}

// Collation PINYIN: names and texts in the order a Chinese office expects.
// Indexes keep names in this order, so it runs on the texts as stored: every
// look-up compares a few dozen keys, and a count walks thousands.
static int pinyinCollation(void *, int lenA, const void *a, int lenB, const void *b)
{
    return ComparePinyinUtf8(static_cast<const char *>(a), lenA, static_cast<const char *>(b), lenB);
}

static QString engineMessage(sqlite3 *h)
{
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("database is not open");
}

static int engineCode(sqlite3 *h)
{
    return h ? sqlite3_extended_errcode(h) : 0;
}

// The engine's error of the last call on h.
static DbError engineError(sqlite3 *h, const QString &sql = {})
{
    return DbError(engineMessage(h), sql, engineCode(h));
}

// ---------------------------------------------------------------- Connection

Connection::~Connection()
{
    // close() needs the queries still registered. Afterwards each one that outlives the connection
    // loses its pointer to it; detachConnection() does not call detach(), which would change the
    // list during this loop.
    close();
    for (Query *q : std::as_const(m_queries))
        q->detachConnection();
}

void Connection::open(const QString &path, const QString &key, bool create)
{
    // Queries stay registered across a reopening and prepare their statements anew on the new
    // handle.
    close();
    sqlite3 *h = nullptr;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message, so the error is read
        // before that handle is closed.
        DbError e = h ? engineError(h) : DbError(QStringLiteral("out of memory"), {}, rc);
        sqlite3_close(h);
        throw e;
    }
    // another program's brief lock (a backup copying the file, a second
    // window's save) is waited out rather than failing the statement
    sqlite3_busy_timeout(h, BusyTimeoutMs);
    QByteArray k = key.toUtf8();
    // The key has to be set before anything reads the file.
    sqlite3_key(h, k.constData(), k.size());
    // A wrong key only shows on the first read.
    char *err = nullptr;
    rc = sqlite3_exec(h, "select count(*) from sqlite_master", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : engineMessage(h);
        // Message and code are taken while the handle still exists; the close below ends it.
        const int code = engineCode(h);
        sqlite3_free(err);
        sqlite3_close(h);
        throw DbError(msg, {}, code);
    }
    // A collation belongs to one handle, so it is registered at every open, before any statement
    // that sorts by PINYIN or uses such an index.
    sqlite3_create_collation(h, "PINYIN", SQLITE_UTF8, nullptr, pinyinCollation);
    sqlite3_exec(h, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=-32000; PRAGMA temp_store=MEMORY;",
                 nullptr, nullptr, nullptr);
    m_db = h;
    m_path = path;
    m_txDepth = 0;
    // a file opened again (a restore) is news to every list read before
    static quint64 opens = 0;
    // The counter is shared by all connections and never repeats a value in a run, so
    // changeCount() differs after each opening even when no row was changed.
    m_epoch = ++opens;
}

void Connection::close()
{
    if (!m_db)
        return;
    // Must come before the handle goes: each query finalizes its statements and remembers whether
    // it was open, which isStale() uses after a reopening.
    for (Query *q : std::as_const(m_queries))
        q->connectionClosed();
    if (m_txDepth > 0)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // A Transaction still alive finds depth zero and a closed connection, and its destructor then
    // does nothing.
    m_txDepth = 0;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void Connection::exec(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"), sql);
    char *err = nullptr;
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : engineMessage(m_db);
        sqlite3_free(err);
        DbError e(msg, sql, engineCode(m_db));
        // Inside a transaction the failed work is still to be rolled back. This covers a failing
        // COMMIT too, because commit() lowers the depth after exec() has returned.
        e.m_nothingSaved = m_txDepth > 0;
        throw e;
    }
}

qint64 Connection::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Connection::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

quint64 Connection::changeCount() const
{
    // The opening number sits above bit 40 and the handle's row changes below it: opening 3 with 5
    // changes gives 3 * 2^40 + 5. Changes made through other connections are not counted.
    return (m_epoch << 40) + quint64(m_db ? sqlite3_total_changes(m_db) : 0);
}

void Connection::rekey(const QString &newKey)
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"));
    QByteArray k = newKey.toUtf8();
    if (sqlite3_rekey(m_db, k.constData(), k.size()) != SQLITE_OK)
        throw engineError(m_db);
}

void Connection::attach(Query *q)
{
    if (!m_queries.contains(q))
        m_queries.append(q);
}

void Connection::detach(Query *q)
{
    m_queries.removeAll(q);
}

// --------------------------------------------------------------- Transaction

Transaction::Transaction(Connection &c) : m_c(c)
{
    // The outermost Transaction alone talks to the engine; inner ones merely count. IMMEDIATE
    // takes the write lock here, so a busy database shows before any statement of the save has
    // run.
    if (m_c.m_txDepth == 0) {
        try {
            m_c.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (DbError &e) {
            e.m_nothingSaved = true; // the save never began
            throw;
        }
        m_outer = true;
    }
    ++m_c.m_txDepth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // An inner Transaction that ends without commit() just lowers the depth; its changes stand or
    // fall with the outer one.
    if (m_c.m_txDepth > 0)
        --m_c.m_txDepth;
    if (m_outer && m_c.isOpen())
        sqlite3_exec(m_c.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_outer)
        m_c.exec(QStringLiteral("COMMIT"));
    // Set after COMMIT succeeded: when that throws, the destructor still sees an unfinished
    // transaction and rolls it back.
    m_done = true;
    if (m_c.m_txDepth > 0)
        --m_c.m_txDepth;
}

// --------------------------------------------------------------------- dates

QString dateToStorage(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateToStorage(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    // Midnight is stored as the bare date: 5 March 2024 00:00 becomes "2024-03-05", 08:30 that day
    // "2024-03-05 08:30:00". Compared as text, the bare date sorts ahead of later times of its
    // day, so text order is time order.
    if (dt.time() == QTime(0, 0))
        return dateToStorage(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// --------------------------------------------------------------------- Query

Query::Query(Connection *c, const QString &name) : m_name(name)
{
    setConnection(c);
}

Query::~Query()
{
    finalize();
    releaseStatements();
    if (m_conn)
        m_conn->detach(this);
}

void Query::setConnection(Connection *c)
{
    if (m_conn == c)
        return;
    // The old statements belong to the old connection's handle and have to go before the pointer
    // changes.
    close();
    releaseStatements();
    if (m_conn)
        m_conn->detach(this);
    m_conn = c;
    if (m_conn)
        m_conn->attach(this);
}

void Query::detachConnection()
{
    finalize();
    releaseStatements();
    m_conn = nullptr;
}

void Query::connectionClosed()
{
    // Read before close(), which resets both flags; the second one is set again after it.
    const bool wasOpen = m_open;
    close();
    releaseStatements();
    m_closedWithConnection = wasOpen;
}

void Query::releaseStatements()
{
    if (m_kept) {
        sqlite3_finalize(m_kept);
        m_kept = nullptr;
    }
    m_keptSql.clear();
}

// Ends the use of a statement and clears the caller's pointer. One that ran without error is
// reset, which also ends its read, and kept for the next run of the same text; a failed one is
// finalized. At most one statement is kept.
void Query::retire(sqlite3_stmt *&st, const QString &text, bool ok)
{
    if (!st)
        return;
    if (ok && st != m_kept) {
        releaseStatements();
        sqlite3_reset(st);
        m_kept = st;
        m_keptSql = text;
    } else if (st != m_kept) {
        sqlite3_finalize(st);
    }
    st = nullptr;
}

void Query::finalize()
{
    retire(m_stmt, m_stmtSql, true);
    if (m_back) {
        sqlite3_finalize(m_back);
        m_back = nullptr;
    }
}

void Query::close()
{
    finalize();
    m_fields.clear();
    m_kinds.clear();
    m_rows.clear();
    m_base = 0;
    m_after.clear();
    m_before.clear();
    m_extra.clear();
    m_stmtRows = 0;
    m_backRows = 0;
    m_cur = -1;
    m_eof = true;
    m_open = false;
    m_closedWithConnection = false;
}

void Query::clearSql()
{
    m_sql.clear();
}

void Query::addSql(const QString &piece)
{
    m_sql.append(piece);
}

void Query::setSql(const QString &sql)
{
    m_sql = QStringList{sql};
}

QString Query::sql() const
{
    return m_sql.join(QLatin1Char('\n'));
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // The colon is optional and case does not count: ":Name" and "name" are one entry.
    // prepareAndBind() lowers the names it finds in the SQL the same way.
    QString key = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    m_params.insert(key.toLower(), value);
}

static FieldKind kindOfDeclType(const char *decl)
{
    // A computed column such as count(*) has no declared type.
    if (!decl)
        return FieldKind::Unknown;
    // Matched by substring, first hit wins: "DATETIME" is Date, "INTEGER" is Integer, and
    // "VARCHAR(20)" falls through to Text.
    QByteArray d = QByteArray(decl).toUpper();
    if (d.contains("DATE") || d.contains("TIME"))
        return FieldKind::Date;
    if (d.contains("INT"))
        return FieldKind::Integer;
    if (d.contains("DOUBLE") || d.contains("REAL") || d.contains("FLOAT") || d.contains("NUM")
        || d.contains("DEC") || d.contains("MONEY"))
        return FieldKind::Number;
    if (d.contains("BLOB") || d.contains("BINARY"))
        return FieldKind::Blob;
    return FieldKind::Text;
}

sqlite3_stmt *Query::prepareAndBind(const QString &sqlText, const QVariantHash &extra)
{
    if (!m_conn || !m_conn->isOpen())
        throw DbError(QStringLiteral("database is not open"), sqlText);
    sqlite3_stmt *st = nullptr;
    // The kept statement leaves m_kept before use, so it has one owner and the error paths below
    // can finalize it without leaving a dangling pointer.
    if (m_kept && m_keptSql == sqlText) {
        st = m_kept;
        m_kept = nullptr;
        m_keptSql.clear();
        sqlite3_clear_bindings(st);
    }
    QByteArray text = sqlText.toUtf8();
    if (!st && sqlite3_prepare_v2(m_conn->handle(), text.constData(), text.size(), &st, nullptr) != SQLITE_OK) {
        DbError e = engineFailure(sqlText);
        sqlite3_finalize(st);
        throw e;
    }
    // SQLite reports success without a statement when the text is blank or holds just a comment.
    if (!st)
        throw DbError(QStringLiteral("empty statement"), sqlText);
    int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char *pn = sqlite3_bind_parameter_name(st, i);
        // A bare "?" has no name to look up, so it is refused.
        if (!pn) {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("unnamed parameter"), sqlText);
        }
        // Skips the prefix character. Values in extra win over those set by setParam() under the
        // same name.
        QString key = QString::fromUtf8(pn + 1).toLower();
        const QVariant *found = nullptr;
        if (auto e = extra.constFind(key); e != extra.constEnd())
            found = &e.value();
        else if (auto p = m_params.constFind(key); p != m_params.constEnd())
            found = &p.value();
        if (!found) {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("parameter %1 has no value").arg(QString::fromUtf8(pn)), sqlText);
        }
        const QVariant &v = *found;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::QDate: {
                QByteArray s = dateToStorage(v.toDate()).toUtf8();
                // An invalid date gives an empty text and is stored as null, not as "".
                rc = s.isEmpty() ? sqlite3_bind_null(st, i)
                                 : sqlite3_bind_text(st, i, s.constData(), s.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                QByteArray s = dateToStorage(v.toDateTime()).toUtf8();
                rc = s.isEmpty() ? sqlite3_bind_null(st, i)
                                 : sqlite3_bind_text(st, i, s.constData(), s.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::QByteArray: {
                QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT has the engine copy the bytes; the local array is gone before
                // the statement runs.
                rc = sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            default: {
                QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i, s.constData(), s.size(), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) {
            DbError e = engineFailure(sqlText);
            sqlite3_finalize(st);
            throw e;
        }
    }
    return st;
}

void Query::open()
{
    openAt(0, {sql()}, {}, {});
}

// Opens a result at row number position. The statements in after supply the rows from there on,
// one statement after the other; those in before supply the rows ahead of it, nearest first. With
// position 100, the first row of after is number 100 and the first of before is number 99.
void Query::openAt(int position, const QStringList &after, const QStringList &before, const QVariantHash &extra)
{
    close();
    m_openPosition = position;
    m_openAfter = after;
    m_openBefore = before;
    m_openExtra = extra;
    // Noted before the first read, as the mark isStale() compares with.
    m_readAt = m_conn ? m_conn->changeCount() : 0;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        m_extra.insert(it.key().toLower(), it.value());
    m_after = after;
    m_before = before;
    m_base = position;
    // the first statement names the fields even when it gives no row
    if (!m_after.isEmpty()) {
        m_stmtSql = m_after.takeFirst();
        m_stmt = prepareAndBind(m_stmtSql, m_extra);
    }
    // With nothing to read forward, the first backward statement names the fields instead.
    sqlite3_stmt *named = m_stmt;
    if (!named && !m_before.isEmpty()) {
        m_backSql = m_before.takeFirst();
        m_back = named = prepareAndBind(m_backSql, m_extra);
    }
    if (named) {
        int n = sqlite3_column_count(named);
        for (int i = 0; i < n; ++i) {
            m_fields.append(QString::fromUtf8(sqlite3_column_name(named, i)));
            m_kinds.append(kindOfDeclType(sqlite3_column_decltype(named, i)));
        }
    }
    m_open = true;
    // A first portion; further rows are stepped when a caller moves or counts past them.
    fetchMore(64);
    if (m_rows.isEmpty())
        stepBack(); // nothing from the position on: the last row is the one ahead of it
    m_cur = m_rows.isEmpty() ? -1 : m_base;
    m_eof = m_rows.isEmpty();
}

bool Query::isStale() const
{
    // A query that was open when its connection closed counts as stale once that connection is
    // open again.
    return (m_open || m_closedWithConnection) && m_conn && m_conn->isOpen() && m_conn->changeCount() != m_readAt;
}

void Query::reread(int rows)
{
    // copies: openAt() starts by forgetting the last open
    const int position = m_openPosition;
    const QStringList after = m_openAfter, before = m_openBefore;
    const QVariantHash extra = m_openExtra;
    openAt(position, after, before, extra);
    // Reads on until as many rows as asked for are known again, or the result ends sooner.
    while (fetchedCount() < rows && stepOne()) {
    }
}

void Query::execSql()
{
    close();
    m_stmtSql = sql();
    try {
        m_stmt = prepareAndBind(m_stmtSql);
    } catch (DbError &e) {
        e.m_nothingSaved = true; // a write that never ran
        throw;
    }
    int rc = sqlite3_step(m_stmt);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE) {
        DbError e = engineFailure(sql());
        e.m_nothingSaved = true; // the engine undoes the statement
        retire(m_stmt, m_stmtSql, false);
        throw e;
    }
    // The engine keeps the count of the last insert, update or delete, so after a CREATE TABLE
    // this is still the number of an earlier write.
    m_rowsAffected = sqlite3_changes(m_conn->handle());
    finalize();
}

void Query::execExpecting(qint64 rows)
{
    execSql();
    if (m_rowsAffected != rows)
        throw DbError::notWritten(sql(), m_rowsAffected, rows);
}

void Query::insertRow(const QString &table, const Row &values)
{
    QStringList cols, params;
    // Column and parameter share a name: fields a and b give "insert into t(a,b) values(:a,:b)".
    for (const auto &v : values) {
        cols << v.first;
        params << QLatin1Char(':') + v.first;
    }
    close();
    setSql(QStringLiteral("insert into %1(%2) values(%3)").arg(table, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    for (const auto &v : values)
        setParam(v.first, v.second);
    execExpecting(1);
}

// Replaces the SQL text of this query and closes it; the condition is bound from the parameters
// set so far.
qint64 Query::countRows(const QString &table, const QString &condition)
{
    close();
    setSql(QStringLiteral("select count(*) as n from %1 where %2").arg(table, condition));
    open();
    const qint64 n = value(QStringLiteral("n")).toLongLong();
    close();
    return n;
}

void Query::updateRows(const QString &table, const Row &values, const QString &condition)
{
    // Counted before the new values become parameters. A parameter in the condition must not be
    // named like a column being written, or its value is overwritten below; hence names such as
    // stored_iid and put_rowid. SQLite counts a matched row as changed even when its values stay
    // the same, so both numbers agree.
    const qint64 meant = countRows(table, condition);
    QStringList sets;
    for (const auto &v : values) {
        sets << v.first + QStringLiteral("= :") + v.first;
        setParam(v.first, v.second);
    }
    setSql(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1Char(',')), condition));
    execExpecting(meant);
}

void Query::writeRow(const QString &table, const Row &values, qint64 iid)
{
    // An iid of zero stands for a row not stored yet.
    if (iid == 0) {
        insertRow(table, values);
        return;
    }
    setParam(QStringLiteral("stored_iid"), iid);
    updateRows(table, values, QStringLiteral("iid= :stored_iid"));
}

// Leaves one row for the condition. With none it inserts; otherwise the row with the lowest rowid
// is updated and the others are deleted: of 4, 7 and 9, row 4 stays. The delete and the update are
// separate statements, so a caller who needs both or neither holds a Transaction around the call.
void Query::putRow(const QString &table, const Row &values, const QString &condition)
{
    close();
    setSql(QStringLiteral("select rowid as put_rowid from %1 where %2 order by rowid limit 1").arg(table, condition));
    open();
    const qint64 first = isEmpty() ? 0 : value(QStringLiteral("put_rowid")).toLongLong();
    close();
    if (first == 0) {
        insertRow(table, values);
        return;
    }
    setParam(QStringLiteral("put_rowid"), first);
    // The brackets keep an "or" inside the condition from escaping the rowid test.
    deleteRows(table, QStringLiteral("(%1) and rowid<> :put_rowid").arg(condition));
    updateRows(table, values, QStringLiteral("rowid= :put_rowid"));
}

void Query::deleteRows(const QString &table, const QString &condition)
{
    const qint64 meant = countRows(table, condition);
    setSql(QStringLiteral("delete from %1 where %2").arg(table, condition));
    execExpecting(meant);
}

// Has to be called before the statement is finalized, since a later call on the handle may replace
// the engine's message.
DbError Query::engineFailure(const QString &sql) const
{
    DbError e = engineError(m_conn ? m_conn->handle() : nullptr, sql);
    e.m_nothingSaved = m_conn && m_conn->transactionDepth() > 0;
    return e;
}

QVariant Query::columnValue(sqlite3_stmt *st, int col) const
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER: {
        qint64 v = sqlite3_column_int64(st, col);
        // A whole number in a numeric column may be stored as an integer; returning a double keeps
        // 5 and 5.5 of one column the same type.
        if (m_kinds.value(col) == FieldKind::Number)
            return double(v);
        return v;
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, col);
    case SQLITE_BLOB: {
        const void *p = sqlite3_column_blob(st, col);
        return QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(st, col));
    }
    default: {
        const unsigned char *p = sqlite3_column_text(st, col);
        return QString::fromUtf8(reinterpret_cast<const char *>(p), sqlite3_column_bytes(st, col));
    }
    }
}

// Steps st once. True fills row; false means the statement is finished and st is null, so the
// caller moves on to its next one; an error retires st and throws.
bool Query::readRow(sqlite3_stmt *&st, const QString &text, int skip, QVector<QVariant> &row)
{
    int rc = sqlite3_step(st);
    if ((rc & 0xff) == SQLITE_ABORT) {
        // A rollback elsewhere on the connection aborted this read: run it again
        // and skip the rows we already hold.
        retire(st, text, false);
        st = prepareAndBind(text, m_extra);
        // skip is the number of rows already taken from this statement: with 30 held, 30 are
        // stepped over and the 31st is returned. When the new run gives fewer, the statement
        // counts as finished.
        for (int i = 0; i < skip; ++i) {
            if (sqlite3_step(st) != SQLITE_ROW) {
                rc = SQLITE_DONE;
                break;
            }
        }
        if (rc != SQLITE_DONE)
            rc = sqlite3_step(st);
    }
    if (rc == SQLITE_ROW) {
        row.reserve(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row.append(columnValue(st, i));
        return true;
    }
    if (rc == SQLITE_DONE) {
        retire(st, text, true);
        return false;
    }
    DbError e = engineFailure(text);
    retire(st, text, false);
    throw e;
}

bool Query::stepOne()
{
    // Loops because a statement may give no further row; then the next in m_after is tried until
    // one does or none is left.
    for (;;) {
        if (!m_stmt) {
            if (m_after.isEmpty())
                return false;
            m_stmtSql = m_after.takeFirst();
            m_stmtRows = 0;
            m_stmt = prepareAndBind(m_stmtSql, m_extra);
        }
        QVector<QVariant> row;
        if (readRow(m_stmt, m_stmtSql, m_stmtRows, row)) {
            ++m_stmtRows;
            m_rows.append(std::move(row));
            return true;
        }
    }
}

bool Query::stepBack()
{
    // Row 0 is the first there is; further rows of the backward statements are not asked for.
    if (m_base <= 0)
        return false;
    for (;;) {
        if (!m_back) {
            if (m_before.isEmpty())
                return false;
            m_backSql = m_before.takeFirst();
            m_backRows = 0;
            m_back = prepareAndBind(m_backSql, m_extra);
        }
        QVector<QVariant> row;
        if (readRow(m_back, m_backSql, m_backRows, row)) {
            ++m_backRows;
            // Backward statements deliver the nearest row first, so each goes in front and m_base
            // drops by one with it.
            m_rows.prepend(std::move(row));
            --m_base;
            if (m_cur >= 0 && m_cur < m_base)
                m_cur = m_base;
            return true;
        }
    }
}

bool Query::fetchBackTo(int row) const
{
    // reading on is what a dataset does behind a const look at a row
    auto *self = const_cast<Query *>(this);
    // Ensures that row is held, reading some way past it. With m_base 1000 and row 500, the inner
    // loop runs until m_base is 245, so the next steps upward find their rows in memory. Near the
    // top, stepBack() ends the loop at row 0.
    while (row < m_base) {
        // a chunk at a time: prepending one row at a time would copy the rows held each time
        QVector<QVector<QVariant>> held;
        held.swap(self->m_rows);
        int got = 0;
        while (m_base > row - 255 && self->stepBack())
            ++got;
        // The rows held before follow the newly read ones, which keeps m_rows unbroken.
        self->m_rows.append(held);
        if (!got)
            return false;
    }
    return row >= 0;
}

int Query::fetchMore(int count)
{
    int added = 0;
    while (added < count && stepOne())
        ++added;
    return added;
}

// Reads the whole result in both directions, so it costs as much as loading every row.
int Query::recordCount()
{
    while (stepOne()) {
    }
    fetchBackTo(0);
    return fetchedCount();
}

bool Query::isEmpty()
{
    return m_rows.isEmpty() && !fetchMore(1);
}

int Query::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Query::setRecNo(int row)
{
    // When the row cannot be reached the cursor stays where it was.
    if (row < 0 || !fetchBackTo(row))
        return false;
    while (row >= fetchedCount() && stepOne()) {
    }
    if (row >= fetchedCount())
        return false;
    m_cur = row;
    m_eof = false;
    return true;
}

void Query::first()
{
    fetchBackTo(0);
    m_cur = m_rows.isEmpty() && !fetchMore(1) ? -1 : 0;
    m_eof = m_cur < 0;
}

void Query::next()
{
    if (m_eof)
        return;
    if (m_cur + 1 < fetchedCount() || stepOne()) {
        ++m_cur;
    } else {
        // The cursor stays on the last row, so value() still reads it; loops must go by the end
        // flag, not by an empty value.
        m_eof = true;
    }
}

void Query::prior()
{
    if (m_cur > 0 && fetchBackTo(m_cur - 1)) {
        --m_cur;
        m_eof = false;
    }
}

void Query::last()
{
    while (stepOne()) {
    }
    m_cur = m_rows.isEmpty() ? -1 : fetchedCount() - 1;
    m_eof = m_cur < 0;
}

QVariant Query::valueAt(int row, int col) const
{
    // Reads back for an earlier row but never forward: a row not fetched yet gives an invalid
    // value.
    if (row < 0 || row >= fetchedCount() || col < 0 || col >= m_fields.size() || !fetchBackTo(row))
        return QVariant();
    return m_rows[row - m_base][col];
}

QVariant Query::value(const QString &field) const
{
    int col = fieldIndex(field);
    // A misspelt field is an error, whereas a missing current row just gives an invalid value.
    if (col < 0)
        throw DbError(QStringLiteral("field %1 not found").arg(field), sql());
    if (m_cur < m_base || m_cur >= fetchedCount())
        return QVariant();
    return m_rows[m_cur - m_base][col];
}

QString Query::displayText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Double: {
        double d = v.toDouble();
        if (d == 0)
            return QStringLiteral("0");
        // Fifteen digits drop the binary remainder: 0.1 + 0.2 shows as 0.3, not
        // 0.30000000000000004.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    case QMetaType::QByteArray:
        return QString();
    default:
        return v.toString();
    }
}

QString Query::text(const QString &field) const
{
    return displayText(value(field));
}

double Query::number(const QString &field) const
{
    QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    double d = v.toDouble(&ok);
    // Null and text that is no number both count as 0; isNull() tells a null from a stored zero.
    return ok ? d : 0;
}

double Query::openedNumber(const QString &field)
{
    open();
    const double n = isEmpty() ? 0 : number(field);
    close();
    return n;
}

int Query::integer(const QString &field) const
{
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::llround(number(field)));
}

QByteArray Query::blob(const QString &field) const
{
    QVariant v = value(field);
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.isNull() ? QByteArray() : v.toString().toUtf8();
}

bool Query::isNull(const QString &field) const
{
    QVariant v = value(field);
    return !v.isValid() || v.isNull();
}

bool openStoredRow(Query &q, const QString &table, const QString &keyField, const QVariant &key)
{
    q.close();
    // Drops every parameter the caller had set on q, so none of them can be used after this call
    // without setting it again.
    q.clearParams();
    q.setSql(QStringLiteral("select * from %1 where %2= :key").arg(table, keyField));
    q.setParam(QStringLiteral("key"), key);
    q.open();
    return !q.isEmpty();
}

bool tableExists(Connection &c, const QString &table)
{
    Query q(&c);
    q.setSql(QStringLiteral("select count(*) as n from sqlite_master where type = 'table' and name = :t"));
    q.setParam(QStringLiteral("t"), table);
    q.open();
    return q.integer(QStringLiteral("n")) > 0;
}

QString dayRange(const QString &column, const QString &from, const QString &end)
{
    // The upper bound is exclusive; bound to dayEnd() it takes in the whole last day. For 31 March
    // it is 1 April, and "2024-03-31 17:20:00" sorts before "2024-04-01".
    return QStringLiteral("(%1 >= :%2 and %1 < :%3)").arg(column, from, end);
}

QDate dayEnd(const QDate &last)
{
    return last.addDays(1);
}

// The pieces begin with "and", so the SQL so far must already have a where condition. The
// parameter names are fixed, so one query can carry these bounds for one pair of dates.
void addDateBounds(Query &q, const QString &column, const std::optional<QDate> &from,
                   const std::optional<QDate> &to)
{
    if (from) {
        q.addSql(QStringLiteral(" and %1>= :rq0 ").arg(column));
        q.setParam(QStringLiteral("rq0"), *from);
    }
    if (to) {
        q.addSql(QStringLiteral(" and %1< :rq1 ").arg(column));
        q.setParam(QStringLiteral("rq1"), dayEnd(*to));
    }
}

// Makes the typed text match literally: "5%_a" with Like::Contains becomes "%5\%\_a%", otherwise
// "5\%\_a%". The statement has to name the backslash in an escape clause, as SQLite's LIKE has no
// escape character by default. An empty text matches every text.
QString likePattern(const QString &text, Like how)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar ch : text) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            escaped.append(QLatin1Char('\\'));
        escaped.append(ch);
    }
    escaped.append(QLatin1Char('%'));
    return how == Like::Contains ? QLatin1Char('%') + escaped : escaped;
}

} // namespace db
