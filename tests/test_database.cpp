/*
 * Exercises the database layer end to end against a real keyed file in a temporary directory.
 * GoogleTest builds a new fixture for each test, so every test starts with an empty table t and
 * its own connection. Values go in through bound parameters or the row-writing helpers and are
 * read back by column name, which checks the conversions in both directions. Later tests add
 * triggers that silently drop writes, or throw inside a transaction, and then look at what is left
 * in the table. The write, the transaction guard and the queries of a test share the one
 * connection, except where the key itself is tested.
 */
#include "core/Database.h"

#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using db::Query;

class DatabaseTest : public ::testing::Test {
protected:
    // The directory is new, so the file does not exist yet. The third argument of open() lets it
    // be created; the opens further down that leave it out throw on a missing file.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("t.mdb"));
        c.open(path, QStringLiteral("k7m2p9r4t6w8"), true);
        // Several tests lean on this schema: collate nocase lets 'A' and 'a' be one key, and
        // autoincrement keeps the numbers of deleted rows from being given out again.
        c.exec(QStringLiteral("create table t (iid integer primary key autoincrement, mc text collate nocase, "
                              "je double, n integer, rq datetime, xp blob)"));
    }
    // An invalid QVariant is stored as null, which the tests use for an empty number or date. The
    // row is written through c, so inside a db::Transaction on c it is committed or rolled back
    // with it.
    void insert(const QVariant &mc, const QVariant &je, const QVariant &n, const QVariant &rq)
    {
        Query q(&c);
        q.setSql(QStringLiteral("insert into t(mc,je,n,rq) values(:mc,:je,:n,:rq)"));
        q.setParam(QStringLiteral("mc"), mc);
        q.setParam(QStringLiteral("je"), je);
        q.setParam(QStringLiteral("n"), n);
        q.setParam(QStringLiteral("rq"), rq);
        q.execSql();
    }
    // Members are destroyed in reverse order, so the connection goes before the directory that
    // holds its file is removed. Keep dir declared ahead of c.
    QTemporaryDir dir;
    QString path;
    db::Connection c;
};

TEST_F(DatabaseTest, BindsByNameAndTypeAndReadsAliasesByName)
{
    insert(QStringLiteral("张三"), 1234.5, 7, QDate(2024, 3, 5));
    insert(QStringLiteral("李四"), 0.25, QVariant(), QVariant());
    Query q(&c);
    q.addSql(QStringLiteral("select sum(je) as expr1001, max(mc) as expr1002, count(*) as expr1003 "));
    // The second row has no date and is let in only by the "is null" branch, so the sum is 1234.5
    // + 0.25 = 1234.75 and the count is 2.
    q.addSql(QStringLiteral("from t where rq >= :d0 or rq is null"));
    q.setParam(QStringLiteral("d0"), QDate(2024, 1, 1));
    q.open();
    // The alias was written in lower case; column lookup by name ignores case.
    EXPECT_DOUBLE_EQ(q.number(QStringLiteral("EXPR1001")), 1234.75);
    EXPECT_EQ(q.text(QStringLiteral("expr1003")), QStringLiteral("2"));
    // The same Query is given a new statement while its last result is still open; setSql()
    // replaces the text that addSql() had built up.
    q.setSql(QStringLiteral("select * from t where mc=:mc"));
    q.setParam(QStringLiteral("mc"), QStringLiteral("张三"));
    q.open();
    EXPECT_EQ(q.text(QStringLiteral("rq")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(q.integer(QStringLiteral("n")), 7);
    EXPECT_EQ(q.text(QStringLiteral("je")), QStringLiteral("1234.5"));
}

TEST_F(DatabaseTest, EmptyAggregatesReadAsZeroOrEmptyText)
{
    Query q(&c);
    // An aggregate without group by returns one row even when nothing matches, and both columns of
    // it are null. number() and text() turn that into 0.0 and an empty string, so isNull() is the
    // only one of the three that tells "no rows" from a real zero.
    q.setSql(QStringLiteral("select sum(je) as expr1001, max(mc) as expr1000 from t where mc=:mc"));
    q.setParam(QStringLiteral("mc"), QStringLiteral("nobody"));
    q.open();
    EXPECT_EQ(q.number(QStringLiteral("expr1001")), 0.0);
    EXPECT_EQ(q.text(QStringLiteral("expr1000")), QString());
    EXPECT_TRUE(q.isNull(QStringLiteral("expr1001")));
}

TEST_F(DatabaseTest, TextEqualsIgnoresCaseAndLikeUsesPercent)
{
    insert(QStringLiteral("admin"), 1.0, 1, QVariant());
    insert(QStringLiteral("CW240307007041"), 1.0, 1, QVariant());
    struct Case { QString sql; QString param; int rows; };
    // Without a percent sign LIKE has to match the whole value: "dmi" finds nothing, while "ADMIN"
    // finds "admin" because LIKE ignores the case of ASCII letters.
    const Case cases[] = {
        {QStringLiteral("select * from t where mc=:p"), QStringLiteral("ADMIN"), 1},
        {QStringLiteral("select * from t where mc like :p"), QStringLiteral("%dmi%"), 1},
        {QStringLiteral("select * from t where mc like :p"), QStringLiteral("CW240307007%"), 1},
        {QStringLiteral("select * from t where mc like :p"), QStringLiteral("%"), 2},
        {QStringLiteral("select * from t where mc like :p"), QStringLiteral("dmi"), 0},
        {QStringLiteral("select * from t where mc like :p"), QStringLiteral("ADMIN"), 1},
    };
    for (const Case &k : cases) {
        Query q(&c);
        q.setSql(k.sql);
        q.setParam(QStringLiteral("p"), k.param);
        q.open();
        EXPECT_EQ(q.recordCount(), k.rows) << k.sql.toStdString() << " " << k.param.toStdString();
    }
}

// Typed text is searched as it is: "_" and "%" are no wildcards.
TEST_F(DatabaseTest, LikePatternsKeepTypedWildcardsPlain)
{
    // "axb" is the near miss: an unescaped "a_" would match it as well. "A_B2" shows that escaping
    // leaves the match blind to case.
    for (const char *mc : {"a_b", "axb", "a%b", "a\\b", "ab", "A_B2"})
        insert(QString::fromLatin1(mc), 1.0, 1, QVariant());
    struct Case { QString typed; db::Like how; QStringList found; };
    // Rows are listed in insertion order, since the query sorts by iid. An empty typed text puts
    // no condition on the value and finds all six.
    const Case cases[] = {
        {QStringLiteral("a_"), db::Like::Prefix, {"a_b", "A_B2"}},
        {QStringLiteral("a%"), db::Like::Prefix, {"a%b"}},
        {QStringLiteral("a\\"), db::Like::Prefix, {"a\\b"}},
        {QStringLiteral("_b"), db::Like::Contains, {"a_b", "A_B2"}},
        {QStringLiteral("%"), db::Like::Contains, {"a%b"}},
        {QStringLiteral("A"), db::Like::Prefix, {"a_b", "axb", "a%b", "a\\b", "ab", "A_B2"}},
        {QString(), db::Like::Contains, {"a_b", "axb", "a%b", "a\\b", "ab", "A_B2"}},
    };
    // Of the typed text, "50" and "x" stay, the percent sign and the underscore each get a
    // backslash in front, and the backslash is doubled. Contains then adds a bare percent sign at
    // both ends.
    EXPECT_EQ(db::likePattern(QStringLiteral("50%_x\\"), db::Like::Contains), QStringLiteral("%50\\%\\_x\\\\%"));
    for (const Case &k : cases) {
        Query q(&c);
        // SQLite's LIKE has no escape character unless the statement names one. Without this
        // clause the backslashes from likePattern() would be searched for as text.
        q.setSql(QStringLiteral("select mc from t where mc like :p escape '\\' order by iid"));
        q.setParam(QStringLiteral("p"), db::likePattern(k.typed, k.how));
        q.open();
        QStringList found;
        for (q.first(); !q.eof(); q.next())
            found << q.text(QStringLiteral("mc"));
        EXPECT_EQ(found, k.found) << k.typed.toStdString();
    }
}

TEST_F(DatabaseTest, DatesCompareWithDateParametersTextsAndNull)
{
    insert(QStringLiteral("a"), 0.0, 0, QDate(2024, 3, 5));
    insert(QStringLiteral("b"), 0.0, 0, QStringLiteral("2024-03-06"));
    insert(QStringLiteral("c"), 0.0, 0, QVariant());
    insert(QStringLiteral("d"), 0.0, 0, QDate(1899, 12, 30));
    struct Case { QVariant lo; QVariant hi; int rows; };
    // Both bounds are inclusive, and the null date of "c" satisfies no comparison. The cases find
    // a, then a and b, then b, then d. In the third, a bound at midnight must not sort after the
    // same day stored without a time, or b would be lost.
    const Case cases[] = {
        {QDate(2024, 3, 5), QDate(2024, 3, 5), 1},
        {QStringLiteral("2024-03-05"), QStringLiteral("2024-03-06"), 2},
        {QDateTime(QDate(2024, 3, 6), QTime(0, 0)), QDate(2024, 12, 31), 1},
        {QDate(1899, 12, 30), QDate(1899, 12, 30), 1},
    };
    for (const Case &k : cases) {
        Query q(&c);
        q.setSql(QStringLiteral("select * from t where rq>=:lo and rq<=:hi"));
        q.setParam(QStringLiteral("lo"), k.lo);
        q.setParam(QStringLiteral("hi"), k.hi);
        q.open();
        EXPECT_EQ(q.recordCount(), k.rows) << k.lo.toString().toStdString();
    }
    Query q(&c);
    q.setSql(QStringLiteral("select count(*) as expr1000 from t where rq is null"));
    q.open();
    // Only "c" counts: the 1899 date of "d" is kept as a date and is not turned into null.
    EXPECT_EQ(q.integer(QStringLiteral("expr1000")), 1);
}

TEST_F(DatabaseTest, CountersAreNeverReused)
{
    insert(QStringLiteral("a"), 0.0, 0, QVariant());
    insert(QStringLiteral("b"), 0.0, 0, QVariant());
    c.exec(QStringLiteral("delete from t where mc='b'"));
    insert(QStringLiteral("c"), 0.0, 0, QVariant());
    Query q(&c);
    q.setSql(QStringLiteral("select iid from t where mc='c'"));
    q.open();
    // The rows got 1, 2 and 3. Without autoincrement SQLite would take the highest number still
    // present plus one, and "c" would get 2 again.
    EXPECT_EQ(q.integer(QStringLiteral("iid")), 3);
}

TEST_F(DatabaseTest, BlobRoundTrip)
{
    QByteArray jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 14);
    Query q(&c);
    q.setSql(QStringLiteral("insert into t(mc,xp) values('p',:xp)"));
    // Zero bytes inside the data must not cut the value short on the way in or out, so blob() is
    // compared with the whole array.
    q.setParam(QStringLiteral("xp"), jpeg);
    q.execSql();
    q.setSql(QStringLiteral("select xp from t where mc='p'"));
    q.open();
    EXPECT_EQ(q.blob(QStringLiteral("xp")), jpeg);
}

TEST_F(DatabaseTest, ErrorsCarryTheEngineMessage)
{
    Query q(&c);
    q.setSql(QStringLiteral("select * from nosuchtable"));
    try {
        q.open();
        FAIL() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such table"))) << e.what();
    }
    // A parameter that was never given a value is an error and is not quietly taken as null. The
    // Query can be reused after the failed open() above.
    q.setSql(QStringLiteral("select * from t where mc=:missing"));
    EXPECT_THROW(q.open(), db::DbError);
}

TEST_F(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    try {
        // The exception leaves the block before commit(), so the guard's destructor rolls the
        // insert back before the handler runs.
        db::Transaction t(c);
        insert(QStringLiteral("a"), 0.0, 0, QVariant());
        throw db::DbError(QStringLiteral("boom"));
    } catch (const db::DbError &) {
    }
    {
        // The inner braces end the guard before the table is read; only "b" may be left.
        db::Transaction t(c);
        insert(QStringLiteral("b"), 0.0, 0, QVariant());
        t.commit();
    }
    Query q(&c);
    q.setSql(QStringLiteral("select mc from t"));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.text(QStringLiteral("mc")), QStringLiteral("b"));
}

// The engine reports success when a trigger drops a write: the writes of a
// save count the rows they changed against the rows they meant.
TEST_F(DatabaseTest, WritesOfASaveProveTheRowsTheyChanged)
{
    insert(QStringLiteral("a"), 1.0, 1, QVariant());
    insert(QStringLiteral("a"), 2.0, 2, QVariant());
    struct Case {
        const char *what;
        const char *trigger; // nullptr: none
        std::function<void(Query &)> write;
        int changed, meant;  // changed < 0: the write succeeds
    };
    // The cases run in order on the same rows and are not reset in between. The successful ones
    // leave their changes behind, while the failing ones are rolled back, so each later case still
    // finds two rows with the key.
    const Case cases[] = {
        {"insert", nullptr, [](Query &q) { q.insertRow(QStringLiteral("t"), {{QStringLiteral("mc"), QStringLiteral("b")}}); }, -1, 0},
        {"update of two rows", nullptr,
         [](Query &q) {
             // The parameter of the where clause is set before the call; the helper takes the new
             // column values from its own list. "A" matches both "a" rows through the nocase
             // column.
             q.setParam(QStringLiteral("key"), QStringLiteral("A"));
             q.updateRows(QStringLiteral("t"), {{QStringLiteral("n"), 9}}, QStringLiteral("mc= :key"));
         },
         -1, 0},
        {"update of none", nullptr,
         [](Query &q) {
             // Matching no row is no failure: none were meant and none changed.
             q.setParam(QStringLiteral("key"), QStringLiteral("nobody"));
             q.updateRows(QStringLiteral("t"), {{QStringLiteral("n"), 9}}, QStringLiteral("mc= :key"));
         },
         -1, 0},
        {"dropped insert", "before insert on t begin select raise(ignore); end",
         [](Query &q) { q.insertRow(QStringLiteral("t"), {{QStringLiteral("mc"), QStringLiteral("b")}}); }, 0, 1},
        {"dropped update of one of two", "before update on t when old.je = 2 begin select raise(ignore); end",
         [](Query &q) {
             // The trigger skips only the row whose je is 2, so one of two matching rows changes
             // and the write has to fail.
             q.setParam(QStringLiteral("key"), QStringLiteral("a"));
             q.updateRows(QStringLiteral("t"), {{QStringLiteral("n"), 9}}, QStringLiteral("mc= :key"));
         },
         1, 2},
        {"dropped delete", "before delete on t begin select raise(ignore); end",
         [](Query &q) {
             q.setParam(QStringLiteral("key"), QStringLiteral("a"));
             q.deleteRows(QStringLiteral("t"), QStringLiteral("mc= :key"));
         },
         0, 2},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The trigger is created outside the transaction, so the rollback does not remove it. It
        // is dropped after the case, or the next create under the same name would fail.
        if (k.trigger)
            c.exec(QStringLiteral("create trigger mytool ") + QLatin1String(k.trigger));
        Query q(&c);
        try {
            db::Transaction t(c);
            k.write(q);
            t.commit();
            EXPECT_LT(k.changed, 0) << "no failure";
        } catch (const db::DbError &e) {
            // A case that should succeed but throws ends the test here; one that should fail but
            // doesn't is caught by the check after commit().
            ASSERT_GE(k.changed, 0) << e.what();
            EXPECT_EQ(e.cause(), db::DbError::Cause::NotWritten);
            EXPECT_TRUE(e.nothingSaved());
            EXPECT_EQ(e.message(), QStringLiteral("%1 row(s) changed where %2 were meant").arg(k.changed).arg(k.meant));
        }
        if (k.trigger)
            c.exec(QStringLiteral("drop trigger mytool"));
    }
    Query q(&c);
    q.setSql(QStringLiteral("select group_concat(mc || coalesce(n, '')) as x from (select mc, n from t order by iid)"));
    q.open();
    // Both "a" rows carry the 9 of the successful update, and "b" from the successful insert has a
    // null n that coalesce turns into empty text. Anything left over from a failed case would show
    // up here.
    EXPECT_EQ(q.text(QStringLiteral("x")), QStringLiteral("a9,a9,b"));
}

// A record kept under a key: the stored row changes in place, so that
// another tool's column on it stays; a second row of the key goes.
TEST_F(DatabaseTest, PutRowKeepsTheFirstRowOfItsKeyInPlace)
{
    c.exec(QStringLiteral("alter table t add column mytool_tag text"));
    const struct {
        const char *what;
        int stored; // rows of the key before
        const char *rows; // mc|n|mytool_tag of every row after, by iid
    } cases[] = {
        {"none", 0, "a|7|,b||"},
        {"one", 1, "a|7|tool0,b||"},
        {"two", 2, "a|7|tool0,b||"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        c.exec(QStringLiteral("delete from t"));
        // arg() fills both places of %1, so row 0 gets n 0 and tag tool0, row 1 gets n 1 and tag
        // tool1. The key is stored as "A" and later written as "a", which shows the match is by
        // collation.
        for (int i = 0; i < k.stored; ++i)
            c.exec(QStringLiteral("insert into t(mc, n, mytool_tag) values('A', %1, 'tool%1')").arg(i));
        c.exec(QStringLiteral("insert into t(mc) values('b')"));
        // The counter keeps growing from case to case, as deleting rows does not reset it. The
        // number is therefore read before and after putRow() and not compared with a fixed value.
        const QString firstRow = QStringLiteral("select min(iid) as r from t where mc='a'");
        Query look(&c);
        look.setSql(firstRow);
        look.open();
        const QVariant before = look.value(QStringLiteral("r"));
        look.close();
        Query q(&c);
        q.setParam(QStringLiteral("key"), QStringLiteral("a"));
        q.putRow(QStringLiteral("t"), {{QStringLiteral("mc"), QStringLiteral("a")}, {QStringLiteral("n"), 7}},
                 QStringLiteral("mc= :key"));
        // Sorting by mc first puts the "a" row ahead of "b" even in the case "none", where it is
        // inserted after it and has the higher iid.
        look.setSql(QStringLiteral("select group_concat(mc || '|' || coalesce(n, '') || '|' || coalesce(mytool_tag, '')) as x "
                                   "from (select * from t order by mc, iid)"));
        look.open();
        EXPECT_EQ(look.text(QStringLiteral("x")), QString::fromUtf8(k.rows));
        look.close();
        // With no stored row the lowest iid was null before and putRow() had to insert, so there
        // is nothing to compare.
        if (k.stored) {
            look.setSql(firstRow);
            look.open();
            EXPECT_EQ(look.value(QStringLiteral("r")), before);
            look.close();
        }
    }
    // a dropped delete of the second row, or a dropped update of the first
    for (const char *trigger : {"before delete on t", "before update on t"}) {
        SCOPED_TRACE(trigger);
        c.exec(QStringLiteral("delete from t"));
        c.exec(QStringLiteral("insert into t(mc, n) values('a', 1)"));
        c.exec(QStringLiteral("insert into t(mc, n) values('a', 2)"));
        c.exec(QStringLiteral("create trigger mytool %1 begin select raise(ignore); end").arg(QLatin1String(trigger)));
        Query q(&c);
        try {
            // putRow() on two rows needs both an update and a delete. When one of them is dropped
            // the other may already have been done, and only the surrounding transaction brings
            // the rows back to 1 and 2.
            db::Transaction t(c);
            q.setParam(QStringLiteral("key"), QStringLiteral("a"));
            q.putRow(QStringLiteral("t"), {{QStringLiteral("n"), 7}}, QStringLiteral("mc= :key"));
            t.commit();
            ADD_FAILURE() << "written";
        } catch (const db::DbError &e) {
            EXPECT_EQ(e.cause(), db::DbError::Cause::NotWritten);
        }
        c.exec(QStringLiteral("drop trigger mytool"));
        Query look(&c);
        look.setSql(QStringLiteral("select group_concat(n) as x from (select n from t order by iid)"));
        look.open();
        EXPECT_EQ(look.text(QStringLiteral("x")), QStringLiteral("1,2"));
    }
}

// Whether a failure left nothing of the save it broke off.
TEST_F(DatabaseTest, AFailureKnowsWhetherItBrokeOffASave)
{
    c.exec(QStringLiteral("create table tlog (x)"));
    c.exec(QStringLiteral("create trigger mytool_log after insert on t begin insert into tlog values(new.mc); end"));
    // The trigger belongs to t and outlives tlog, so from here on every insert into t fails on the
    // missing table.
    c.exec(QStringLiteral("drop table tlog"));
    // Returns a copy of the error the step threw. A step that doesn't throw yields a "no failure"
    // error, which then fails the message checks below.
    auto failure = [&](const std::function<void()> &step) {
        try {
            step();
        } catch (const db::DbError &e) {
            return e;
        }
        return db::DbError(QStringLiteral("no failure"));
    };
    // a write outside a transaction is undone by the engine
    const db::DbError write = failure([&] { insert(QStringLiteral("a"), 0.0, 0, QVariant()); });
    EXPECT_EQ(write.message(), QStringLiteral("no such table: main.tlog"));
    EXPECT_TRUE(write.nothingSaved());
    // any statement inside a transaction: the guard rolls it all back
    const db::DbError read = failure([&] {
        db::Transaction t(c);
        Query q(&c);
        q.setSql(QStringLiteral("select * from nosuchtable"));
        q.open();
    });
    EXPECT_TRUE(read.message().contains(QStringLiteral("no such table"))) << read.what();
    // The failed statement is only a read, yet the answer is true because a transaction was open
    // around it.
    EXPECT_TRUE(read.nothingSaved());
    // a read on its own saves nothing to lose
    const db::DbError alone = failure([&] {
        Query q(&c);
        q.setSql(QStringLiteral("select * from nosuchtable"));
        q.open();
    });
    EXPECT_TRUE(alone.message().contains(QStringLiteral("no such table"))) << alone.what();
    // The same statement without a transaction gives false. So false does not mean that something
    // was saved, only that no save was broken off.
    EXPECT_FALSE(alone.nothingSaved());
}

TEST_F(DatabaseTest, LazyReadSurvivesARollbackElsewhere)
{
    for (int i = 0; i < 300; ++i)
        insert(QString::number(i), double(i), i, QVariant());
    Query list(&c);
    list.setSql(QStringLiteral("select * from t order by iid"));
    list.open();
    // The test proves something only while part of the result is still unread when the rollback
    // happens, so it stops here if all rows were fetched at once.
    ASSERT_LT(list.fetchedCount(), 300);
    try {
        db::Transaction t(c);
        insert(QStringLiteral("x"), 0.0, 0, QVariant());
        throw db::DbError(QStringLiteral("boom"));
    } catch (const db::DbError &) {
    }
    // recordCount() has to bring in the remaining rows after the rollback. It is 300 and not 301,
    // since "x" was undone; row indexes start at 0, so index 299 holds "299".
    EXPECT_EQ(list.recordCount(), 300);
    EXPECT_EQ(list.valueAt(299, list.fieldIndex(QStringLiteral("mc"))).toString(), QStringLiteral("299"));
}

TEST_F(DatabaseTest, WrongKeyFailsAndClosedFileIsOnePlainFile)
{
    insert(QStringLiteral("a"), 0.0, 0, QVariant());
    c.close();
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // After close() no journal or other side file may remain next to the database, so that the one
    // file can be copied or moved on its own.
    EXPECT_EQ(files, QStringList{QStringLiteral("t.mdb")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An unkeyed SQLite file begins with this text; a keyed one must not show it.
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    db::Connection other;
    EXPECT_THROW(other.open(path, QStringLiteral("wrong")), db::DbError);
    EXPECT_THROW(other.open(dir.filePath(QStringLiteral("missing.mdb")), QStringLiteral("k7m2p9r4t6w8")), db::DbError);
    // The same Connection object has to be usable again after two failed opens.
    other.open(path, QStringLiteral("k7m2p9r4t6w8"));
    // rekey() works on the open connection and changes the file itself: after closing, the old key
    // is refused and only the new one opens it.
    other.rekey(QStringLiteral("newkey"));
    other.close();
    EXPECT_THROW(other.open(path, QStringLiteral("k7m2p9r4t6w8")), db::DbError);
    other.open(path, QStringLiteral("newkey"));
    EXPECT_TRUE(other.isOpen());
}
