/*
 * Checks that a long result reaches the grid piece by piece. The fixture stores 5000 rows and
 * opens one query over them; QueryModel takes rows from that query in chunks as they are asked
 * for, and DbGrid shows them and keeps its current row and the query's record in step. Model and
 * grid work on the query they are handed, so the tests look at the query itself to see how far it
 * was read and where it stands.
 */
#include "core/DbGrid.h"
#include "core/Database.h"
#include "core/QueryModel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

class QueryModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.open(dir.filePath(QStringLiteral("m.mdb")), QStringLiteral("k"), true);
        c.exec(QStringLiteral("create table t (iid integer primary key autoincrement, mc text collate nocase, je double)"));
        // One transaction around the 5000 inserts, which would otherwise be committed one by one.
        db::Transaction tx(c);
        db::Query ins(&c);
        ins.setSql(QStringLiteral("insert into t(mc,je) values(:mc,:je)"));
        // Row i holds 学员i and i × 1.5, and its iid is i + 1: row 3 shows 学员3 and 4.5.
        for (int i = 0; i < 5000; ++i) {
            ins.setParam(QStringLiteral("mc"), QStringLiteral("学员%1").arg(i));
            ins.setParam(QStringLiteral("je"), i * 1.5);
            ins.execSql();
        }
        tx.commit();
        q.setSql(QStringLiteral("select * from t order by iid"));
        q.open();
    }
    // Members are destroyed in reverse order: the query goes first, then the connection, and the
    // directory is removed last, when the file in it is closed.
    QTemporaryDir dir;
    db::Connection c;
    db::Query q{&c};
};

TEST_F(QueryModelTest, LoadsChunksAsTheViewAsksNotTheWholeResult)
{
    QueryModel m(&q);
    m.setColumns({{QStringLiteral("mc"), QStringLiteral("姓名")}, {QStringLiteral("je"), QStringLiteral("金额")},
                  {QStringLiteral("iid"), QStringLiteral("序号"), 0, false}});
    EXPECT_LT(m.rowCount(), 300);
    EXPECT_FALSE(q.allFetched());
    EXPECT_TRUE(m.canFetchMore(QModelIndex()));
    int before = m.rowCount();
    m.fetchMore(QModelIndex());
    EXPECT_GT(m.rowCount(), before);
    EXPECT_LE(m.rowCount(), before + QueryModel::ChunkSize);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    EXPECT_EQ(m.data(m.index(3, 0)).toString(), QStringLiteral("学员3"));
    EXPECT_EQ(m.data(m.index(3, 1)).toString(), QStringLiteral("4.5"));
    EXPECT_FALSE(m.isColumnVisible(2));
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
    EXPECT_EQ(m.rowCount(), 5000);
}

// A grid that lists every field of its statement leaves out the register's
// name key: the program keeps it for its own order, no one reads it.
TEST_F(QueryModelTest, EveryFieldButTheNameKey)
{
    c.exec(QStringLiteral("create table s (xyxm text, pypx blob, sfzh text)"));
    c.exec(QStringLiteral("insert into s values ('张三', x'0102', 'S1')"));
    db::Query all(&c);
    all.setSql(QStringLiteral("select * from s"));
    all.open();
    // Leaving out pypx moves sfzh from the third field to column 1, so there is no header at 2.
    QueryModel m(&all);
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("xyxm"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("sfzh"));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("S1"));
    EXPECT_FALSE(m.headerData(2, Qt::Horizontal).isValid());
}

TEST_F(QueryModelTest, GridFollowsTheQueryRecordAndTheWheelMovesTheRow)
{
    DbGrid grid;
    grid.resize(400, 300);
    grid.setQuery(&q, {{QStringLiteral("mc"), QStringLiteral("姓名")}});
    grid.show();
    EXPECT_EQ(grid.currentRow(), 0);
    ASSERT_TRUE(grid.locate(QStringLiteral("mc"), QStringLiteral("学员1200")));
    EXPECT_EQ(q.recNo(), 1200);
    EXPECT_EQ(q.text(QStringLiteral("mc")), QStringLiteral("学员1200"));
    // An angle delta of 120 is one notch of the wheel; -240 moves two rows down, from 1200 to
    // 1202.
    QWheelEvent down(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(q.text(QStringLiteral("mc")), QStringLiteral("学员1202"));
    EXPECT_FALSE(grid.locate(QStringLiteral("mc"), QStringLiteral("nobody")));
}

// A list re-opened deep in its result (a saved student far down the register)
// is shown at that row: painting the grid's top first would read every row
// ahead of it.
TEST_F(QueryModelTest, GridOnAQueryOpenedDeepInItsResultShowsThatRowWithoutReadingTheRowsAhead)
{
    DbGrid grid;
    grid.resize(400, 300);
    grid.setQuery(&q, {{QStringLiteral("mc"), QStringLiteral("姓名")}});
    grid.show();
    QCoreApplication::processEvents();
    // The first statement reads onward from the target and the second backward from it, hence its
    // descending order. Row 4000 is the one with iid 4001, the first that "iid > 4000" returns.
    q.openAt(4000, {QStringLiteral("select * from t where iid > 4000 order by iid")},
             {QStringLiteral("select * from t where iid <= 4000 order by iid desc")}, {});
    grid.refresh();
    grid.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.currentRow(), 4000);
    EXPECT_EQ(q.text(QStringLiteral("mc")), QStringLiteral("学员4000"));
    // The row at half height must lie within the 50 rows up to the target.
    const int shown = grid.rowAt(grid.viewport()->height() / 2);
    EXPECT_GT(shown, 3950);
    EXPECT_LE(shown, 4000);
    EXPECT_LT(q.heldCount(), 600);
}
