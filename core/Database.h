#pragma once
// The access layer: the only code that calls the sqlite3 C API.
// A Connection is one keyed database file; a Query is a statement with :name
// parameters and, once opened, a result set read lazily with a current record,
// the way every window and grid of the program uses its datasets.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Raised by every failing call; carries the engine's text, the statement and
// the engine's result code (0 when the layer itself refused).
class DbError : public std::runtime_error {
public:
    DbError(const QString &message, const QString &sql = {}, int code = 0);
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    int code() const { return m_code; }

    // Why a statement failed, by what the operator can do about it.
    // Replaced: the file was renamed over or deleted while open, so a write
    // would go to a file nobody reads again. Refused: a constraint failed;
    // the program's own tables have none, so it is a trigger, an index or a
    // column of another tool sharing the file. NotWritten: the engine
    // reported success, but a statement of a save changed other rows than it
    // meant (a trigger of another tool dropped the write with RAISE(IGNORE)).
    enum class Cause { Other, Busy, ReadOnly, DiskFull, NotOurDatabase, Damaged, Replaced, Refused, NotWritten };
    Cause cause() const;
    // A refusal of the layer itself whose cause is that the file is not ours.
    static DbError notOurDatabase(const QString &message);
    // sql changed `changed` rows where it meant `meant`.
    static DbError notWritten(const QString &sql, qint64 changed, qint64 meant);

    // Nothing of the save the failure broke off is kept: it came inside a
    // transaction, which the guard rolls back whole, or from a write
    // statement, which the engine undoes (a save of several statements runs
    // in one transaction).
    bool nothingSaved() const { return m_nothingSaved; }

private:
    friend class Connection;
    friend class Transaction;
    friend class Query;
    QString m_message;
    QString m_sql;
    int m_code = 0;
    bool m_notWritten = false;
    bool m_nothingSaved = false;
};

// The values a save writes into one row, by column, in the order its
// statement names them; each is bound as :column.
using Row = QVector<QPair<QString, QVariant>>;

// How long a statement waits for a lock another program holds before it fails.
constexpr int BusyTimeoutMs = 5000;

// What a result column holds, from the declared type of its table column
// (an aggregate or expression has no declared type and reports Unknown).
enum class FieldKind { Unknown, Text, Date, Number, Integer, Blob };

class Query;

class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens (or, with create, creates) the file with the key and proves the key
    // with a read. Throws DbError with the engine's message on failure.
    void open(const QString &path, const QString &key, bool create = false);
    // Closes every open query and the file; afterwards the file is one plain file.
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    void exec(const QString &sql);
    qint64 lastInsertId() const;
    int changes() const;
    // Grows with every row written through this connection (and with every
    // open): a list read at one count and looked at under another may show
    // rows that have changed since.
    quint64 changeCount() const;
    // Re-encrypts the open file with a new key.
    void rekey(const QString &newKey);

    sqlite3 *handle() const { return m_db; }

    // Queries register themselves so that close() can finalize them.
    void attach(Query *q);
    void detach(Query *q);
    int transactionDepth() const { return m_txDepth; }

private:
    friend class Transaction;
    sqlite3 *m_db = nullptr;
    QString m_path;
    QVector<Query *> m_queries;
    int m_txDepth = 0;
    quint64 m_epoch = 0;
};

// Writes everything or nothing: rolls back unless commit() was called.
// Nested guards join the outer one.
class Transaction {
public:
    explicit Transaction(Connection &c);
    ~Transaction();
    void commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_c;
    bool m_outer = false;
    bool m_done = false;
};

// Turns a value into the text a date/time column stores: "yyyy-MM-dd", with
// " HH:mm:ss" only when there is a time of day.
QString dateToStorage(const QDateTime &dt);
QString dateToStorage(const QDate &d);

class Query {
public:
    explicit Query(Connection *c = nullptr, const QString &name = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setConnection(Connection *c);
    Connection *connection() const { return m_conn; }
    QString name() const { return m_name; }

    // Statement text, the way handlers build it: clear, then add pieces.
    void close();
    void clearSql();
    void addSql(const QString &piece);
    void setSql(const QString &sql);
    QString sql() const;

    // Parameters by name (without the colon). The value's type sets the bound
    // type: QString text, QDate/QDateTime date, double, int/qint64 integer,
    // QByteArray blob, an invalid/null QVariant Null.
    void setParam(const QString &name, const QVariant &value);
    void setNull(const QString &name) { setParam(name, QVariant()); }
    void clearParams() { m_params.clear(); }

    void open();      // runs a statement that returns rows
    // Opens the result on the row at index position without reading the rows
    // ahead of it: after lists the rows from that row on, in the result's
    // order, as statements run one after the other; before lists the rows
    // ahead of it in reverse order, likewise. Each statement binds the query's
    // parameters and extra. The rows ahead are read only when asked for; sql()
    // stays the query's own, so open() reads the result from its start again.
    void openAt(int position, const QStringList &after, const QStringList &before, const QVariantHash &extra);
    void execSql();   // runs INSERT, UPDATE, DELETE; returns rows changed
    int rowsAffected() const { return m_rowsAffected; }

    // The writes of a save, each proving it changed the rows it meant: the
    // engine reports success when a trigger drops a write. Any other count
    // throws DbError with Cause::NotWritten, and the save's transaction rolls
    // back. The condition's parameters are set beforehand and named unlike
    // the columns of values.
    void execExpecting(qint64 rows);
    void insertRow(const QString &table, const Row &values); // one row
    // every row that meets the condition, counted first
    void updateRows(const QString &table, const Row &values, const QString &condition);
    void deleteRows(const QString &table, const QString &condition);
    // The stored row of that iid changed in place, so that its other columns
    // (another tool's too) keep their values byte for byte; a new row for iid 0.
    void writeRow(const QString &table, const Row &values, qint64 iid);
    // The rows that meet the condition become one row holding values: the
    // first changed in place (another tool's columns on it stay), the others
    // deleted; a new row when none meets it.
    void putRow(const QString &table, const Row &values, const QString &condition);
    // The rows of table that meet the condition, with this query's parameters.
    qint64 countRows(const QString &table, const QString &condition);
    bool isOpen() const { return m_open; }
    // Open on a result read before rows were written through the connection,
    // or closed by the connection going away and the connection open again:
    // a list shown before a restore shows what is stored after it.
    bool isStale() const;
    // Runs the statements of the last open() or openAt() again, from the same
    // place, and reads on until `rows` rows (counted from the start of the
    // result) are held or the result ends; the current record is the first
    // row read. Reads no further than asked: a list re-reads what it shows.
    void reread(int rows);

    // Result set. Rows are fetched from the engine as they are needed.
    int fieldCount() const { return m_fields.size(); }
    QString fieldName(int i) const { return m_fields.value(i); }
    int fieldIndex(const QString &name) const; // -1 when absent (case-insensitive)
    FieldKind fieldKind(int i) const { return m_kinds.value(i, FieldKind::Unknown); }

    // Rows are numbered from the start of the result; after openAt the rows
    // ahead of its position are read (backwards) as they are asked for.
    int fetchedCount() const { return m_base + m_rows.size(); } // rows up to the last one read
    bool allFetched() const { return m_stmt == nullptr && m_after.isEmpty(); }
    int fetchMore(int count);      // reads on; returns rows added
    int heldCount() const { return m_rows.size(); } // rows read so far
    int firstHeld() const { return m_base; }         // the first of them
    int recordCount();             // fetches everything
    bool isEmpty();

    // The current record, as the dataset cursor of a grid.
    int recNo() const { return m_cur; }
    bool setRecNo(int row);        // fetches as far as needed; false if no such row
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_cur <= 0; }

    // Values of the current record by field name. A missing field throws.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;      // Null reads as ""
    double number(const QString &field) const;     // Null or non-number reads as 0
    int integer(const QString &field) const;
    QByteArray blob(const QString &field) const;
    bool isNull(const QString &field) const;
    // A one-row statement such as a sum: runs it, reads the field of its first
    // row (0 when there is none or it is Null) and closes the query again.
    double openedNumber(const QString &field);

    // Values of any fetched row.
    QVariant valueAt(int row, int col) const;
    static QString displayText(const QVariant &v);

    // Called when the connection goes away.
    void detachConnection();
    // Called when the connection closes: the result goes, what was opened stays for reread().
    void connectionClosed();
    // Finalizes the statement kept for the next run of the same text.
    void releaseStatements();

private:
    sqlite3_stmt *prepareAndBind(const QString &text, const QVariantHash &extra = {});
    void finalize();
    bool stepOne();
    bool stepBack(); // reads the row ahead of the first one held
    bool fetchBackTo(int row) const;
    bool readRow(sqlite3_stmt *&st, const QString &text, int skip, QVector<QVariant> &row);
    void retire(sqlite3_stmt *&st, const QString &text, bool ok);
    QVariant columnValue(sqlite3_stmt *st, int col) const;
    DbError engineFailure(const QString &sql) const;

    Connection *m_conn = nullptr;
    QString m_name;
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // keys lower-case
    sqlite3_stmt *m_stmt = nullptr;
    QStringList m_fields;
    QVector<FieldKind> m_kinds;
    QVector<QVector<QVariant>> m_rows; // rows m_base, m_base + 1, ...
    int m_base = 0;
    // openAt: the statements still to run on each side, the running backward
    // one, and how many rows each running statement gave
    QStringList m_after;
    QStringList m_before;
    QString m_stmtSql;
    QString m_backSql;
    QVariantHash m_extra;
    sqlite3_stmt *m_back = nullptr;
    // the last statement run, kept prepared: loops run one text thousands of times
    sqlite3_stmt *m_kept = nullptr;
    QString m_keptSql;
    int m_stmtRows = 0;
    int m_backRows = 0;
    // what the last open ran, for reread()
    int m_openPosition = 0;
    QStringList m_openAfter;
    QStringList m_openBefore;
    QVariantHash m_openExtra;
    quint64 m_readAt = 0;
    int m_cur = -1;
    bool m_eof = true;
    bool m_open = false;
    bool m_closedWithConnection = false;
    int m_rowsAffected = 0;
};

// A "like" over typed text, in which "%" and "_" are plain characters: the
// statement writes "like :p escape '\'" and binds likePattern(text); the
// pattern is the text with "\", "%" and "_" escaped, then "%" after it
// (Prefix) or around it (Contains).
enum class Like { Prefix, Contains };
QString likePattern(const QString &text, Like how = Like::Prefix);

// Opens q on the stored row of table whose keyField holds key: how an editor
// reads the record a list row names, never taking the list's copy of it.
// Returns false (q open and empty) when no row holds the key any more.
bool openStoredRow(Query &q, const QString &table, const QString &keyField, const QVariant &key);

// Whether the file has the table (its name as the file spells it).
bool tableExists(Connection &c, const QString &table);

// A date column from one day through another, compared over the stored text
// so that the column's index serves it; a value another program stored with
// a time of day ("2024-03-07 00:00:00") lies on its date:
// "(<column> >= :<from> and <column> < :<end>)", :<from> bound to the first
// day and :<end> to dayEnd() of the last.
QString dayRange(const QString &column, const QString &from, const QString &end);
// What a date column of that day, with any time of day, stays below.
QDate dayEnd(const QDate &last);

// " and <column>>= :rq0 " / " and <column>< :rq1 " for the days that are
// given, with their values: the last day is included whatever time of day
// a value of it holds.
void addDateBounds(Query &q, const QString &column, const std::optional<QDate> &from,
                   const std::optional<QDate> &to);

} // namespace db
