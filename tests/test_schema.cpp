/*
 * Checks the database the program creates and what happens to an existing file when it is opened.
 * Most tests start a TempProgram, which brings a newly made database, and compare the engine's own
 * catalogue, its query plans or the values read back with what the program relies on. The later
 * tests first turn that database into one of an earlier version or add objects of another tool,
 * then let openConnection or Schema::upgrade bring it up to date. Order matters there: the old
 * state and any rows must be in place before the open, since the open does the work being tested.
 */
#include "StudentFixture.h"
#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/MenuDefinition.h"
#include "core/PasswordHash.h"
#include "core/Schema.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Declared type of each column of a table, by lower-case name.
QHash<QString, QString> columnsOf(TempProgram &p, const QString &table)
{
    db::Query q(&p.conn());
    q.setSql(QStringLiteral("pragma table_info(%1)").arg(table));
    q.open();
    QHash<QString, QString> cols;
    for (q.first(); !q.eof(); q.next())
        cols.insert(q.text(QStringLiteral("name")).toLower(), q.text(QStringLiteral("type")).toLower());
    return cols;
}

// Gives an empty array when the file cannot be opened, which no real hash equals, as a SHA-256
// value has 32 bytes.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Schema, EveryTableHasItsKeyColumnsOfTheirKind)
{
    // The table list is checked both ways, the columns one way: a table without a case fails,
    // while a column that is not listed passes. A new table therefore needs a case here.
    struct Case {
        const char *table;
        QStringList columns;
    };
    // kind letters: c counter, t text, d date/time, n number, i integer, b blob
    const Case cases[] = {
        {"xjx_xyb", {"iid:c", "sfzh:t", "xyxm:t", "bmrq:d", "xfje:n", "yfkje:n", "qkje:n", "bkje:n", "qtje:n",
                     "km1yyksrq:d", "km4yyksjgf:t", "km4hgsj:d", "jszcbrq:t", "sftx:t", "tjje:n"}},
        {"jx_xyb", {"iid:c", "xybh:t", "bmrq:d", "sfbz:n", "ssje:n", "tkje:n", "sftf:t", "hjljl:t", "skksrq:d",
                    "sqksrq:t"}},
        {"x_xpb", {"sfzh:t", "xp:b"}},
        {"xjx_bkyyb", {"iid:c", "bkyy:t"}},
        {"x_txb", {"sfzh:t", "bmrq:t", "drq:d", "tkje:n", "czy:t"}},
        {"jx_hgtjb", {"iid:c", "djh:t", "zrs:n", "hgl:n", "drq:d"}},
        {"jx_yyksb", {"iid:c", "sfzh:t", "km1gsj:d", "scbkrq:t", "sfbk:t"}},
        {"x_ksjgb", {"kmmc:t", "ksrq:d", "ksjg:t", "czy:t"}},
        {"x_kscsb", {"sfzh:t", "bmrq:d", "km1cs:i", "km4cs:i"}},
        {"jx_jlb", {"iid:c", "jlbh:t", "jlxm:t", "csrq:d", "sgrq:d", "jzbh:t", "sfjl:t", "dqxys:i", "wgjl:t"}},
        {"jx_jlzpb", {"jzbh:t", "zzzt:t", "zppic:b"}},
        {"jx_bjb", {"bjmc:t", "dj:n"}},
        {"jx_xtbmb", {"iid:c", "bmmc:t", "bz:t"}},
        {"jx_fwlxb", {"iid:c", "lxmc:t", "sfbz:n", "lxbh:t"}},
        {"jx_xxcxb", {"iid:c", "xxcx:t", "sfbz:n", "sx:i"}},
        {"jx_fyb", {"iid:c", "djh:t", "djrq:d", "sfzh:t", "sfbk:t", "zje:n", "je:n", "hpxfy:n", "qtfy:n", "bzsm:t"}},
        {"jx_fymxb", {"iid:c", "djh:t", "mc:t", "sl:n", "dj:n", "je:n", "drq:d", "sfzf:t"}},
        {"jx_fymcb", {"iid:c", "mc:t", "dw:t", "dj:n"}},
        {"x_qcjeb", {"iid:c", "sfzh:t", "qcje:n", "sfbk:t"}},
        {"x_khqkmxb", {"iid:c", "zddh:t", "qkje:n", "yhkje:n", "whkje:n", "yghrq:d", "djrq:d"}},
        {"x_hkb", {"zddh:t", "qkdh:t", "hkje:n", "djrq:d"}},
        {"x_khqkb", {"iid:c", "khmc:t", "yqkje:n"}},
        {"x_zyb", {"iid:c", "zymc:t"}},
        {"jx_fybzc", {"iid:c", "djh:t", "djrq:d", "je:n", "zje:n", "fybz:t", "zwfy:n"}},
        {"jx_fylxb", {"iid:c", "fylx:t"}},
        {"jx_clb", {"iid:c", "cphm:t", "gmrq:d", "djrq:d", "clys:t"}},
        {"cl_yjjlb", {"iid:c", "fs:t", "njh:t", "njrq:d", "njfy:n", "dqrq:d", "sfcl:t"}},
        {"cl_bxjlb", {"iid:c", "bsdh:t", "tbrq:d", "tbje:n", "dqrq:d", "sfcl:t"}},
        {"cl_wbjlb", {"iid:c", "sflxby:t", "sxrq:d", "yjqcrq:d", "sfje:n"}},
        {"cl_xhmxb", {"riid:i"}},
        {"userk", {"dm:t", "loginuser:t", "pd:t", "userid:t", "grant1:t", "yfjejx:n"}},
        {"yhqxb", {"loginuser:t", "funcename:t", "funccname:t"}},
        {"fcd", {"ownerename:t", "ownercname:t"}},
        {"scd", {"ownerename:t", "funcename:t", "funccname:t"}},
        {"yhczrz", {"yhmc:t", "sbsj:t", "xbsj:t", "drq:d"}},
        {"tb_khb", {"djh:t", "jkdw:t", "zje:t", "zjedx:t", "lxdh:t"}},
        {"tb_mxb", {"djh:t", "gg:t", "je:t", "f1:t", "sw1:t"}},
        {"tb_hzb", {"dwmc:t", "jedx:t", "kpr:t", "bkcx:t"}},
        {"tb_sqb", {"xm:t", "hm1:t", "hm18:t"}},
        {"x_txbdy", {"sfzh:t", "bmrq:t", "drq:d", "tkje:n", "jedx:t"}},
        {"xjx_dyb", {"xh:i", "xyxm:t", "km3pxrq:t", "bzsm:t"}},
        {"jx_dwmcb", {"iid:c"}}, {"jx_fkb", {"iid:c"}},   {"jx_sldyb", {"iid:c"}}, {"jx_xyjlb", {"iid:c"}},
        {"jx_xytfb", {"iid:c"}}, {"jx_xyzpb", {"iid:c"}}, {"jx_ykb", {"iid:c"}},   {"jx_ykdyb", {"iid:c"}},
    };
    // Text and decimal types are matched by their beginning because a length may follow, as in
    // text(20) or decimal(10,2). An unknown type comes back with a question mark, so it equals no
    // kind letter and shows itself in the failure message.
    auto kindOf = [](const QString &type) {
        if (type.startsWith(QStringLiteral("text")))
            return QStringLiteral("t");
        if (type == QStringLiteral("datetime"))
            return QStringLiteral("d");
        if (type == QStringLiteral("double") || type.startsWith(QStringLiteral("decimal")))
            return QStringLiteral("n");
        if (type == QStringLiteral("integer"))
            return QStringLiteral("i");
        if (type == QStringLiteral("blob"))
            return QStringLiteral("b");
        return QStringLiteral("?") + type;
    };
    TempProgram p;
    // Starts with the tables the program says it makes. Each case strikes out its own, so a name
    // still left at the end is a table nobody described above.
    QStringList made = Schema::tableNames();
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        EXPECT_TRUE(made.removeOne(table)) << c.table;
        const auto cols = columnsOf(p, table);
        // An empty hash means the table is not in the file. Stopping here avoids one failure for
        // each of its columns.
        ASSERT_FALSE(cols.isEmpty()) << c.table;
        for (const QString &want : c.columns) {
            // An entry such as bmrq:d is cut at the colon into the column name bmrq and the kind
            // d.
            const QString name = want.section(u':', 0, 0);
            const QString kind = want.section(u':', 1);
            ASSERT_TRUE(cols.contains(name)) << c.table << "." << name.toStdString();
            // a counter is an integer primary key; the engine fills it
            EXPECT_EQ(kind == u"c" ? QStringLiteral("i") : kind, kindOf(cols.value(name)))
                << c.table << "." << name.toStdString();
        }
    }
    // Anything left over was made by the schema but has no case; the message lists the names.
    EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
}

TEST(Schema, RetakeSlotsAndTheirFeeDefault)
{
    TempProgram p;
    const auto cols = columnsOf(p, QStringLiteral("xjx_xyb"));
    // Retake slots for subjects 1 to 4. Each slot has four columns, so the table must hold
    // (2+4+4+2) * 4 = 48 of them.
    const int slots[] = {2, 4, 4, 2};
    // Slot numbers run to 5, one past the largest count, so a slot too many is caught as well as a
    // missing one. For subject 1, slots 1 and 2 must exist and 3 to 5 must not.
    int found = 0;
    for (int k = 1; k <= 4; ++k)
        for (int n = 1; n <= 5; ++n)
            for (const char *stem : {"bkksrq", "bkksjgf", "bkyy", "bkje"}) {
                // Subject 2, stem bkksrq and slot 3 give km2bkksrq3, the column written further
                // down.
                const QString name = QStringLiteral("km%1%2%3").arg(k).arg(QLatin1String(stem)).arg(n);
                EXPECT_EQ(cols.contains(name), n <= slots[k - 1]) << name.toStdString();
                found += cols.contains(name);
            }
    EXPECT_EQ(found, 48);
    // Only the date of the third retake is written. The fee and the result of the same slot are
    // left out so that their defaults can be read back.
    p.exec(QStringLiteral("insert into xjx_xyb(sfzh,km2bkksrq3) values(:s,:d)"),
           {{QStringLiteral("s"), QStringLiteral("110101199001011234")}, {QStringLiteral("d"), QDate(2024, 3, 7)}});
    db::Query q(&p.conn());
    q.setSql(QStringLiteral("select * from xjx_xyb where sfzh=:s"));
    q.setParam(QStringLiteral("s"), QStringLiteral("110101199001011234"));
    // The reads below follow without a call to first(), since open already leaves the query on the
    // first row.
    q.open();
    EXPECT_EQ(q.text(QStringLiteral("km2bkksrq3")), QStringLiteral("2024-03-07"));
    // Null is tested apart from the value: the fee must be a stored 0, which sums and additions
    // can use, and not merely something that reads as zero.
    EXPECT_FALSE(q.isNull(QStringLiteral("km2bkje3")));
    EXPECT_EQ(q.number(QStringLiteral("km2bkje3")), 0.0);
    EXPECT_EQ(q.text(QStringLiteral("km2bkksjgf3")), QString());
}

TEST(Schema, UnwrittenColumnsReadTheirDefaults)
{
    TempProgram p;
    // Neither insert names sfcl, so the value read below can only come from the column's default.
    p.exec(QStringLiteral("insert into cl_yjjlb(fs,Cphm) values('年检','粤A12345')"));
    p.exec(QStringLiteral("insert into cl_bxjlb(Cphm) values('粤A12345')"));
    p.exec(QStringLiteral("insert into x_khqkmxb(zddh,qkje,whkje) values('QK24030700700001',100,100)"));
    EXPECT_EQ(p.scalar(QStringLiteral("select sfcl from cl_yjjlb")), QStringLiteral("否"));
    EXPECT_EQ(p.scalar(QStringLiteral("select sfcl from cl_bxjlb")), QStringLiteral("否"));
    // Reading the default is not enough, as screens filter by it. A null would match no
    // comparison, and the row would drop out of such a list.
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from cl_bxjlb where sfcl=:n"), {{QStringLiteral("n"), QStringLiteral("否")}}),
              QStringLiteral("1"));
    EXPECT_EQ(p.scalar(QStringLiteral("select yhkje from x_khqkmxb")), QStringLiteral("0"));
    // the repayment adds to it
    p.exec(QStringLiteral("update x_khqkmxb set yhkje=yhkje+ :t0"), {{QStringLiteral("t0"), 30.5}});
    EXPECT_EQ(p.scalar(QStringLiteral("select yhkje from x_khqkmxb")), QStringLiteral("30.5"));
}

// Walks the menu definition and both menu tables in step, one cursor for the top menus and one for
// the items.
TEST(Schema, MenuTablesMatchTheMainMenu)
{
    TempProgram p;
    db::Query f(&p.conn());
    // Rowid order is the order of insertion, which must be that of the definition for the two to
    // be compared row by row.
    f.setSql(QStringLiteral("select * from fcd order by rowid"));
    f.open();
    db::Query s(&p.conn());
    s.setSql(QStringLiteral("select * from scd order by rowid"));
    s.open();
    const auto &menu = MainMenuDefinition();
    // Equal sizes are demanded first, so the cursor over fcd cannot run past its end inside the
    // loop.
    ASSERT_EQ(f.recordCount(), menu.size());
    int items = 0;
    for (const TopMenuDef &top : menu) {
        EXPECT_EQ(f.text(QStringLiteral("ownerename")), QString::fromUtf8(top.name));
        EXPECT_EQ(f.text(QStringLiteral("ownercname")), QString::fromUtf8(top.caption));
        f.next();
        for (const MenuItemDef &item : top.items) {
            // Stops when the item table has fewer rows than the menu; the eof check after the loop
            // catches the opposite, rows too many.
            ASSERT_FALSE(s.eof());
            EXPECT_EQ(s.text(QStringLiteral("ownerename")), QString::fromUtf8(top.name));
            EXPECT_EQ(s.text(QStringLiteral("funcename")), QString::fromUtf8(item.name));
            EXPECT_EQ(s.text(QStringLiteral("funccname")), QString::fromUtf8(item.caption));
            s.next();
            ++items;
        }
    }
    EXPECT_TRUE(s.eof());
    EXPECT_EQ(p.count(QStringLiteral("scd")), items);
    // A definition without items would satisfy all the comparisons above, so a lower limit is set
    // on their number.
    EXPECT_GT(items, 30);
}

TEST(Schema, AdminLogsInWithTheDefaultPassword)
{
    TempProgram p;
    ASSERT_EQ(p.count(QStringLiteral("userk")), 1);
    db::Query q(&p.conn());
    q.setSql(QStringLiteral("select * from userk where dm=:dm"));
    q.setParam(QStringLiteral("dm"), QStringLiteral("ADMIN")); // codes compare without case
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // The lookup used capitals, yet the code comes back in its stored spelling: case is ignored in
    // comparing, not changed in the data.
    EXPECT_EQ(q.text(QStringLiteral("dm")), QStringLiteral("admin"));
    EXPECT_EQ(q.text(QStringLiteral("userid")), QStringLiteral("001"));
    const QString pd = q.text(QStringLiteral("pd"));
    EXPECT_FALSE(PasswordHash::isLegacyClear(pd)); // kept hashed, not in the clear
    EXPECT_TRUE(PasswordHash::check(Schema::defaultAdminPassword(), pd));
    // A wrong password is tried too, because a check that accepted anything would also pass the
    // line above.
    EXPECT_FALSE(PasswordHash::check(QStringLiteral("2"), pd));
}

TEST(Schema, InitDatabaseCreatesOnlyWhereNoFileExists)
{
    // initDatabase reports through its return value: an empty string means the file was made, any
    // other text is the reason it was not.
    QTemporaryDir dir;
    const QString key = DatabaseKey::defaultPassword();
    const QString fresh = dir.filePath(QStringLiteral("new.mdb"));
    ASSERT_EQ(Schema::initDatabase(fresh, key), QString());
    {
        // The braces end this connection before the file is opened again below.
        db::Connection c;
        c.open(fresh, key);
        db::Query q(&c);
        q.setSql(QStringLiteral("select count(*) as expr1001 from userk"));
        q.open();
        EXPECT_EQ(q.integer(QStringLiteral("expr1001")), 1);
    }

    // an existing database with a row of its own, and a file that is no database
    {
        db::Connection c;
        c.open(fresh, key);
        // This row marks the file. A database made anew in its place would have an empty class
        // table, and the count at the end would give 0.
        c.exec(QStringLiteral("insert into jx_bjb(bjmc,dj) values('普通班',3000)"));
    }
    const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // Both files must be refused with a reason and stay the same byte for byte, the sound database
    // as well as the one that cannot be read.
    for (const QString &path : {fresh, junk}) {
        const QByteArray before = fileHash(path);
        EXPECT_FALSE(Schema::initDatabase(path, key).isEmpty()) << path.toStdString();
        EXPECT_EQ(fileHash(path), before) << path.toStdString();
    }
    // Opening with the same key and finding the one row shows that the refused call left the
    // database usable, beyond the equal hashes.
    db::Connection c;
    c.open(fresh, key);
    db::Query q(&c);
    q.setSql(QStringLiteral("select count(*) as expr1001 from jx_bjb"));
    q.open();
    EXPECT_EQ(q.integer(QStringLiteral("expr1001")), 1);
}

TEST(Schema, TextEqualsIgnoresCaseAndKeyLookupsUseIndexes)
{
    TempProgram p;
    // Stored with a small x as last character and looked up with a capital one. A comparison that
    // minds case would find nobody.
    p.exec(QStringLiteral("insert into xjx_xyb(sfzh,xyxm) values('11010119900101123x','张三')"));
    EXPECT_EQ(p.scalar(QStringLiteral("select xyxm from xjx_xyb where sfzh=:s"),
                       {{QStringLiteral("s"), QStringLiteral("11010119900101123X")}}),
              QStringLiteral("张三"));

    // A statement and the text its plan must contain, usually just an index name. The last case
    // puts COVERING INDEX before the name, which the engine writes only when it need not read the
    // table.
    struct Case {
        const char *sql;
        const char *index;
    };
    const Case cases[] = {
        {"select max(djh) as expr1000 from jx_fyb where djh like :p", "ix_jx_fyb_djh"},
        {"select max(zddh) as expr1000 from x_khqkmxb where zddh like :p", "ix_x_khqkmxb_zddh"},
        {"select max(jlbh) as expr1000 from jx_jlb where jlbh like :p", "ix_jx_jlb_jlbh"},
        {"select sum(zje) as expr1001 from jx_fyb where sfzh=:p and sfbk=:q", "ix_jx_fyb_sfzh_sfbk"},
        {"select sum(qcje) as expr1001 from x_qcjeb where sfzh=:p and sfbk=:q", "ix_x_qcjeb_sfzh_sfbk"},
        {"select * from jx_fymxb where djh= :p order by iid", "ix_jx_fymxb_djh"},
        {"select * from xjx_xyb where sfzh=:p", "ix_xjx_xyb_sfzh"},
        {"select * from userk where dm=:p", "ix_userk_dm"},
        {"select count(*) as expr1001 from x_kscsb where sfzh= :p", "ix_x_kscsb_sfzh"},
        {"select khmc,lxdh,sfzh, sum(hkje) as expr1001 from x_hkb where khmc= :p group by khmc,lxdh,sfzh", "ix_x_hkb_khmc_lxdh_sfzh"},
        {"select min(djh) from jx_fyb where djrq>= :p and djrq<= :q", "ix_jx_fyb_djrq_djh"},
        // the base-data import's delete of each key
        {"delete from jx_fwlxb where lxmc= :p ", "ix_jx_fwlxb_lxmc"},
        {"delete from jx_xxcxb where xxcx= :p ", "ix_jx_xxcxb_xxcx"},
        // an entry's repayments up to a date, read from the index alone
        {"select coalesce(sum(hkje),0) from x_hkb where qkdh=:p and djrq<= :q", "COVERING INDEX ix_x_hkb_qkdh_djrq_hkje"},
    };
    for (const Case &c : cases) {
        db::Query q(&p.conn());
        // The engine explains the statement without running it, so the deletes remove nothing and
        // the tables may stay empty.
        q.setSql(QStringLiteral("explain query plan ") + QString::fromLatin1(c.sql));
        // The value matters for the like searches: the engine can use an index only if the pattern
        // starts with fixed text, so the wildcard stands at the end. A pattern beginning with %
        // would lead to a full scan.
        q.setParam(QStringLiteral("p"), QStringLiteral("CW240307007%"));
        q.setParam(QStringLiteral("q"), QStringLiteral("否"));
        q.open();
        // A plan may have several rows, for instance one more for a grouping step. They are joined
        // so that the index may be named in any of them.
        QString plan;
        for (q.first(); !q.eof(); q.next())
            plan += q.text(QStringLiteral("detail")) + QLatin1Char(' ');
        // The index name alone would not do, since a plan that reads a whole index names it too
        // but says SCAN. SEARCH means that the key is used to find the rows.
        EXPECT_TRUE(plan.contains(QLatin1String(c.index)) && plan.contains(QStringLiteral("SEARCH")))
            << c.sql << " -> " << plan.toStdString();
    }
}

// A file made before an index existed gets it when it is opened.
TEST(Schema, OpeningAnOlderFileAddsTheMissingIndexes)
{
    TempProgram p;
    // These two are simply missing, with no older index in their place.
    p.exec(QStringLiteral("drop index ix_x_hkb_khmc_lxdh_sfzh"));
    p.exec(QStringLiteral("drop index ix_jx_fyb_djrq_djh"));
    // indexes an older program made, which newer ones replace
    p.exec(QStringLiteral("drop index ix_xjx_xyb_pypx_bmrq"));
    // From here on the file gets older indexes instead of the current ones: each newer index is
    // dropped and the one it replaced is made, so the open has both to add and to remove.
    p.exec(QStringLiteral("create index ix_xjx_xyb_xyxm_bmrq on xjx_xyb(xyxm,bmrq)"));
    p.exec(QStringLiteral("drop index ix_x_hkb_qkdh_djrq_hkje"));
    p.exec(QStringLiteral("create index ix_x_hkb_qkdh on x_hkb(qkdh)"));
    p.exec(QStringLiteral("drop index ix_xjx_xyb_passed"));
    p.exec(QStringLiteral("drop index ix_xjx_xyb_flags"));
    p.exec(QStringLiteral("create index ix_xjx_xyb_criteria on xjx_xyb(bkcx,xb,sfwd,sflq,sftx,jszcbrq,km1pxcjf,km2pxcjf,"
                          "km3pxcjf,km1yyksjgf,km1bkksjgf1,km1bkksjgf2,km2yyksjgf,km2bkksjgf1,km2bkksjgf2,km2bkksjgf3,"
                          "km2bkksjgf4,km3yyksjgf,km3bkksjgf1,km3bkksjgf2,km3bkksjgf3,km3bkksjgf4,km4yyksjgf,km4bkksjgf1,"
                          "km4bkksjgf2)"));
    // Written before the indexes exist, so the open must fill them from stored rows. Subject 1 is
    // failed and subject 2 passed at the fourth retake, which gives 0 and 1 in the last query.
    // That query names its index with "indexed by", which makes the engine raise an error if it
    // cannot use it.
    p.exec(QStringLiteral("insert into xjx_xyb(sfzh,km1yyksjgf,km2bkksjgf4) values('A','否','是')"));
    p.dbh().openConnection();
    // Six names: the two that were missing and the four that take over from older ones.
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                      "('ix_x_hkb_khmc_lxdh_sfzh','ix_jx_fyb_djrq_djh','ix_xjx_xyb_pypx_bmrq',"
                                      "'ix_x_hkb_qkdh_djrq_hkje','ix_xjx_xyb_passed','ix_xjx_xyb_flags')")),
              QStringLiteral("6"));
    // The three older indexes must be gone. Left in place they would still be kept up to date on
    // each write.
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                                      "('ix_xjx_xyb_xyxm_bmrq','ix_x_hkb_qkdh','ix_xjx_xyb_criteria')")),
              QStringLiteral("0"));
    // the passed index holds the rows written before it was made
    EXPECT_EQ(p.scalar(QStringLiteral("select sfzh from xjx_xyb indexed by ix_xjx_xyb_passed where ") + Schema::subjectPassed(1)
                       + QStringLiteral(" = 0 and ") + Schema::subjectPassed(2) + QStringLiteral(" = 1")),
              QStringLiteral("A"));
}

// Another tool's UNIQUE index under a name the program uses or used is the
// tool's: it keeps its statement and its uniqueness, in a file of this version
// and in one of an earlier version whose register the open rebuilds. The
// program's own index goes under the name with "_2", and the next open
// changes nothing.
TEST(Schema, AnotherToolsUniqueIndexUnderTheProgramsNamesStaysAndOursGoesBesideIt)
{
    // An index name the program itself used in the past, with the columns the tool now puts under
    // it. The columns may differ from those the program had, so the name alone must not mark the
    // index as the program's.
    struct Retired {
        const char *name, *table, *columns;
    };
    const Retired retired[] = {
        {"ix_jx_fyb_djrq", "jx_fyb", "djrq"},
        {"ix_xjx_xyb_xyxm_bmrq", "xjx_xyb", "xyxm,bmrq"},
        {"ix_x_hkb_qkdh", "x_hkb", "qkdh"},
        {"ix_xjx_xyb_criteria", "xjx_xyb", "bkcx,xb,sfwd"},
        {"ix_xjx_xyb_bkcx_km1yyksjgf_km1bkksjgf1_km1bkksjgf2_km2yyksjgf_km2bkksjgf1_km2bkksjgf2_km2bkksjgf3_"
         "km2bkksjgf4_km3yyksjgf_km3bkksjgf1_km3bkksjgf2_km3bkksjgf3_km3bkksjgf4_km4yyksjgf_km4bkksjgf1_km4bkksjgf2",
         "xjx_xyb", "bkcx,km1yyksjgf"},
    };
    // Describes the whole file as one line per object. Indexes the engine makes by itself have no
    // statement, and joining a null would blank their lines, hence the coalesce.
    const QString shape = QStringLiteral("select type || ' ' || name || ': ' || coalesce(sql, '') from sqlite_master "
                                         "order by name");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "a file of an earlier version" : "a file of this version");
        TempProgram p;
        // the program's indexes as this version makes them: name, then statement
        QVector<QStringList> ours;
        // Taken before the register is set back, so it holds the current statements also in the
        // second round. Each entry has the name at 0 and the statement at 1.
        for (const QString &row : p.rows(QStringLiteral("select name || '|' || sql from sqlite_master "
                                                        "where type = 'index' and sql is not null order by name")))
            ours << row.split(QLatin1Char('|'));
        // The loops below run over this list; if it were empty they would check nothing and still
        // pass.
        ASSERT_GT(ours.size(), 50);
        if (earlier)
            fixture::makeEarlierRegister(p);
        // A single student cannot break any uniqueness, so the tool's indexes can be made over
        // this row. Its telephone number is the one repeated near the end.
        p.exec(QStringLiteral("insert into xjx_xyb(sfzh,xyxm,bkcx,lxdh) values('S1','张三','C1','13800000001')"));
        // the menu's owners repeat: the tool's uniqueness there holds on an empty table
        p.exec(QStringLiteral("delete from scd"));
        QHash<QString, QString> tools;
        for (const QStringList &o : std::as_const(ours)) {
            // the statement the engine keeps begins "CREATE INDEX"
            QString sql = QStringLiteral("CREATE UNIQUE INDEX") + o[1].mid(12);
            if (earlier) // an earlier register has no name key
                sql.replace(QStringLiteral("(pypx,"), QStringLiteral("(xyxm,"));
            // An index name can exist once in a file, so the program's index must make way first.
            // The earlier register may lack some of them, hence "if exists".
            p.exec(QStringLiteral("drop index if exists ") + o[0]);
            p.exec(sql);
            tools.insert(o[0], sql);
        }
        for (const Retired &r : retired) {
            const QString sql = QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                                    .arg(QLatin1String(r.name), QLatin1String(r.table), QLatin1String(r.columns));
            p.exec(sql);
            tools.insert(QLatin1String(r.name), sql);
        }

        // The open does the work under test: it converts an earlier file and makes the program's
        // missing indexes while the tool holds all their names.
        p.dbh().openConnection();

        // Compared as full text, so a tool's index made again without UNIQUE, or with other
        // columns, would fail here.
        for (auto it = tools.cbegin(); it != tools.cend(); ++it)
            EXPECT_EQ(p.scalar(QStringLiteral("select sql from sqlite_master where type = 'index' and name = :n"),
                               {{QStringLiteral("n"), it.key()}}),
                      it.value());
        for (const QStringList &o : std::as_const(ours)) {
            // What is expected is this version's statement under the longer name, also in the
            // earlier file, where the tool's index may have xyxm in place of pypx. The word INDEX
            // before the name and the blank after it confine the change to the name, so "INDEX a
            // ON" becomes "INDEX a_2 ON".
            const QString beside = o[0] + QStringLiteral("_2");
            EXPECT_EQ(p.scalar(QStringLiteral("select sql from sqlite_master where type = 'index' and name = :n"),
                               {{QStringLiteral("n"), beside}}),
                      QString(o[1]).replace(QStringLiteral("INDEX ") + o[0] + QLatin1Char(' '),
                                            QStringLiteral("INDEX ") + beside + QLatin1Char(' ')));
        }
        // The column order shows that the earlier register was really rebuilt and not just given
        // new indexes.
        if (earlier)
            EXPECT_LT(fixture::registerColumnOrder(p).indexOf(QStringLiteral("sftx")), 63);
        // The indexes beside the tool's must count as the program's own. If they did not, each
        // start would find work to do again.
        EXPECT_FALSE(Schema::conversionNeeded(p.conn()));
        // A second open must leave the complete list as it was; an index made once more under a
        // further name would appear as an extra line.
        const QStringList opened = p.rows(shape);
        p.dbh().openConnection();
        EXPECT_EQ(p.rows(shape), opened);

        // the tools' uniqueness holds, on a receipt's date and a student's telephone
        p.exec(QStringLiteral("insert into jx_fyb(djh,djrq,sfzh) values('CW1','2024-03-07','S1')"));
        const struct {
            const char *sql, *refusal;
        } duplicates[] = {
            {"insert into jx_fyb(djh,djrq,sfzh) values('CW2','2024-03-07','S2')", "jx_fyb.djrq"},
            {"insert into xjx_xyb(sfzh,xyxm,lxdh) values('S2','李四','13800000001')", "xjx_xyb.lxdh"},
        };
        // The engine names the column in its refusal, so the text shows that the tool's uniqueness
        // stopped the row and not some other rule.
        for (const auto &d : duplicates) {
            try {
                p.exec(QString::fromUtf8(d.sql));
                ADD_FAILURE() << d.sql << " was stored";
            } catch (const db::DbError &e) {
                EXPECT_TRUE(e.message().contains(QLatin1String(d.refusal))) << e.message().toStdString();
            }
        }
    }
}

// A view or a table of another tool under a name the conversion of an earlier
// file would take stops nothing: the register is rebuilt under another name,
// the program's index goes beside the tool's object, all is done at once.
TEST(Schema, AToolsViewOrTableUnderANameTheConversionTakesStopsNothing)
{
    TempProgram p;
    fixture::makeEarlierRegister(p);
    p.exec(QStringLiteral("insert into xjx_xyb(sfzh,xyxm) values('S1','张三')"));
    // The view takes a name the conversion would use and also reads from the register, so it must
    // still work once that table has been rebuilt.
    p.exec(QStringLiteral("create view xjx_xyb_in_order as select sfzh, xyxm from xjx_xyb"));
    // Tables, views and indexes share one set of names in a SQLite file, so a table with this name
    // keeps an index from being made under it.
    p.exec(QStringLiteral("create table ix_xjx_xyb_passed (note text)"));
    // The current index has to go before the view can have its name, for the same reason.
    p.exec(QStringLiteral("drop index ix_jx_fyb_djh"));
    p.exec(QStringLiteral("create view ix_jx_fyb_djh as select djh from jx_fyb"));
    const QString theirs = QStringLiteral("select type || ' ' || name || ': ' || sql from sqlite_master "
                                          "where name in ('xjx_xyb_in_order', 'ix_xjx_xyb_passed', 'ix_jx_fyb_djh') "
                                          "order by name");
    const QStringList before = p.rows(theirs);
    // All three objects must be found beforehand, or the comparison after the upgrade could hold
    // between two shorter lists.
    ASSERT_EQ(before.size(), 3);
    // Without a conversion pending, the upgrade would have no need of the taken names and the test
    // would show nothing.
    ASSERT_TRUE(Schema::conversionNeeded(p.conn()));

    // Called directly and not through openConnection, because the returned value tells what could
    // not be done.
    const Schema::Undone undone = Schema::upgrade(p.conn());

    // An empty list means that no step was given up on account of the tool's objects.
    EXPECT_EQ(undone.why, QStringList());
    EXPECT_EQ(p.rows(theirs), before);
    EXPECT_LT(fixture::registerColumnOrder(p).indexOf(QStringLiteral("sftx")), 63);
    // Read through the tool's view: the student survived the rebuild, and the view finds the new
    // register under the old name.
    EXPECT_EQ(p.scalar(QStringLiteral("select xyxm from xjx_xyb_in_order where sfzh = 'S1'")), QStringLiteral("张三"));
    // One index had to avoid a table and the other a view; both must exist under the name with
    // "_2".
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'index' "
                                      "and name in ('ix_xjx_xyb_passed_2', 'ix_jx_fyb_djh_2')")),
              QStringLiteral("2"));
    // The file counts as converted although two indexes have other names than usual, so the next
    // open does not start over.
    EXPECT_FALSE(Schema::conversionNeeded(p.conn()));
}
