// The database stays a plain SQLCipher file: the sqlcipher command line with
// the key alone checks, reads, writes, vacuums, exports and dumps it; files
// of earlier versions, with or without the index over the program's own
// collation, are converted when opened, with nothing lost.
#include "StudentFixture.h"

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/StudentNameOrder.h"
#include "core/Tloginfm.h"
#include "core/helpers/Pinyin.h"
#include "students/RegisterQuery.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

QString sqlcipherProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
}

#define NEED_SQLCIPHER()                                                                                                \
    if (sqlcipherProgram().isEmpty())                                                                                  \
    GTEST_SKIP() << "the sqlcipher command line is not installed (Debian package sqlcipher): the plain-file checks "  \
                    "did not run"

struct CliRun {
    QString out;
    QString err;
};

// The script through the sqlcipher command line on file, keyed with the
// program's database password first.
CliRun cli(const QString &file, const QString &script)
{
    QString key = DatabaseKey::password();
    key.replace(QLatin1Char('\''), QStringLiteral("''"));
    QProcess p;
    p.start(sqlcipherProgram(), {QStringLiteral("-batch"), file});
    p.write((QStringLiteral("PRAGMA key = '%1';\n").arg(key) + script + QLatin1Char('\n')).toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

QString quoted(QString s)
{
    return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Every table's rows, for comparing two files.
QString counts(const QString &file)
{
    QString script;
    for (const QString &t : Schema::tableNames())
        script += QStringLiteral("select '%1', count(*) from %1;\n").arg(t);
    return cli(file, script).out;
}

// The names of the default register list, in its order.
QStringList listedNames(TempProgram &p)
{
    db::Query &list = p.dbh().qcxxyx;
    RegisterQuery::run(list, RegisterQuery::defaultList());
    QStringList names;
    for (list.first(); !list.eof(); list.next())
        names << (list.isNull(QStringLiteral("xyxm")) ? QStringLiteral("<null>") : list.text(QStringLiteral("xyxm")));
    return names;
}

void addStudent(TempProgram &p, const QString &sfzh, const QVariant &name)
{
    p.exec(QStringLiteral("insert into xjx_xyb(xyxm,pyzjh,sfzh,bmrq,xfje,bkcx) values(:n,:py,:s,:d,3000,'C1')"),
           {{QStringLiteral("n"), name},
            {QStringLiteral("py"), GetPinyinInitials(name.toString())},
            {QStringLiteral("s"), sfzh},
            {QStringLiteral("d"), QDate::currentDate().addDays(-3)}});
}

} // namespace

TEST(PlainFile, TheCommandLineWithTheKeyAloneChecksWritesVacuumsExportsAndDumps)
{
    NEED_SQLCIPHER();
    TempProgram p;
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    addStudent(p, QStringLiteral("S2"), QStringLiteral("李四"));
    p.dbh().openConnection();
    p.conn().close();
    const QString file = AppPaths::databaseFile();

    CliRun r = cli(file, QStringLiteral("PRAGMA integrity_check;"));
    EXPECT_EQ(r.out, QStringLiteral("ok")) << r.err.toStdString();
    r = cli(file, QStringLiteral("select group_concat(sql, ' ') from sqlite_master;"));
    EXPECT_FALSE(r.out.contains(QStringLiteral("pinyin"), Qt::CaseInsensitive)) << r.out.toStdString();

    // what the previous release does with a student: read, search, delete and insert by name
    r = cli(file, QStringLiteral("select xyxm from xjx_xyb order by xyxm;\n"
                                 "select count(*) from xjx_xyb where xyxm like '%三%';\n"
                                 "delete from xjx_xyb where sfzh = 'S1';\n"
                                 "insert into xjx_xyb(xyxm,pyzjh,sfzh,bmrq,xfje) values('吕布','lb','S3',date('now'),3000);\n"
                                 "update xjx_xyb set xyxm = '阿四' where sfzh = 'S2';"));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QStringLiteral("张三\n李四\n1"));

    // every table takes a row, gives it back and is vacuumed
    QString script;
    for (const QString &t : Schema::tableNames())
        script += QStringLiteral("select count(*) from %1; insert into %1 default values; "
                                 "delete from %1 where rowid = last_insert_rowid();\n").arg(t);
    r = cli(file, script + QStringLiteral("VACUUM;\nPRAGMA integrity_check;"));
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("\nok"))) << r.out.toStdString();

    // an exported copy and a reloaded dump hold every row
    const QString before = counts(file);
    const QString exported = p.file(QStringLiteral("exported.mdb"));
    QString key = DatabaseKey::password();
    r = cli(file, QStringLiteral("ATTACH DATABASE %1 AS copy KEY %2;\nSELECT sqlcipher_export('copy');\nDETACH DATABASE copy;")
                      .arg(quoted(exported), quoted(key)));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(cli(exported, QStringLiteral("PRAGMA integrity_check;")).out, QStringLiteral("ok"));
    EXPECT_EQ(counts(exported), before);

    r = cli(file, QStringLiteral(".dump"));
    ASSERT_EQ(r.err, QString());
    ASSERT_TRUE(r.out.contains(QStringLiteral("CREATE INDEX")));
    const QString reloaded = p.file(QStringLiteral("reloaded.mdb"));
    r = cli(reloaded, r.out);
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(cli(reloaded, QStringLiteral("PRAGMA integrity_check;")).out, QStringLiteral("ok"));
    EXPECT_EQ(counts(reloaded), before);

    // back in the program: the names written by the other tool get their keys
    p.dbh().openConnection();
    EXPECT_EQ(listedNames(p), QStringList({QStringLiteral("阿四"), QStringLiteral("吕布")}));
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from xjx_xyb where pypx is null")), QStringLiteral("0"));
}

// A file of an earlier version: the register without the key column, with or
// without the index over the collation PINYIN.
TEST(PlainFile, AFileOfAnEarlierVersionIsConvertedWhenOpenedWithNothingLost)
{
    for (const bool collationIndex : {true, false}) {
        SCOPED_TRACE(collationIndex ? "with the collation index" : "without it");
        TempProgram p;
        fixture::makeEarlierRegister(p);
        if (collationIndex)
            p.exec(QStringLiteral("create index ix_xjx_xyb_xyxm_collate_PINYIN_bmrq on xjx_xyb (xyxm collate PINYIN,bmrq)"));
        const QStringList names = {QStringLiteral("张三"), QStringLiteral("李四"), QString(), QStringLiteral("Wang"),
                                   QStringLiteral("曾")};
        for (int i = 0; i < names.size(); ++i)
            addStudent(p, QStringLiteral("S%1").arg(i), names[i].isNull() ? QVariant() : QVariant(names[i]));
        p.exec(QStringLiteral("update xjx_xyb set km2bkje3 = 15.5, bzsm = 'x' where sfzh = 'S1'"));
        // a counter of a row deleted since is not handed out again
        addStudent(p, QStringLiteral("S9"), QStringLiteral("赵九"));
        p.exec(QStringLiteral("delete from xjx_xyb where sfzh = 'S9'"));
        const QString counter = p.scalar(QStringLiteral("select seq from sqlite_sequence where name = 'xjx_xyb'"));
        QStringList columns;
        for (const QString &c : fixture::registerColumns().split(QLatin1Char(',')))
            columns << c.section(QLatin1Char(' '), 0, 0);
        const QString everyColumn = QStringLiteral("select %1 from xjx_xyb order by iid").arg(columns.join(QLatin1Char(',')));
        const QStringList rows = p.rows(everyColumn);

        p.dbh().openConnection();

        EXPECT_EQ(p.rows(everyColumn), rows);
        EXPECT_EQ(p.count(QStringLiteral("xjx_xyb")), names.size());
        EXPECT_EQ(p.scalar(QStringLiteral("select seq from sqlite_sequence where name = 'xjx_xyb'")), counter);
        // the columns the criteria test come before the 64th, where indexes can serve them
        const QStringList order = fixture::registerColumnOrder(p);
        EXPECT_LT(order.indexOf(QStringLiteral("sftx")), 63);
        EXPECT_LT(order.indexOf(QStringLiteral("km4bkksjgf2")), 63);
        EXPECT_EQ(order.size(), columns.size() + 1);
        for (int i = 0; i < names.size(); ++i) {
            const QString hex = p.scalar(QStringLiteral("select hex(pypx) from xjx_xyb where sfzh = :s"),
                                         {{QStringLiteral("s"), QStringLiteral("S%1").arg(i)}});
            EXPECT_EQ(hex, names[i].isNull() ? QString() : QString::fromLatin1(PinyinSortKey(names[i]).toHex().toUpper()));
        }
        EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from sqlite_master where sql like '%pinyin%'")), QStringLiteral("0"));
        EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from sqlite_master where name = 'ix_xjx_xyb_pypx_bmrq'")),
                  QStringLiteral("1"));
        EXPECT_EQ(p.scalar(QStringLiteral("pragma user_version")), QString::number(PinyinSortKeyVersion()));
        EXPECT_EQ(listedNames(p), QStringList({QStringLiteral("<null>"), QStringLiteral("Wang"), QStringLiteral("曾"),
                                               QStringLiteral("李四"), QStringLiteral("张三")}));
        if (!sqlcipherProgram().isEmpty()) {
            p.conn().close();
            EXPECT_EQ(cli(AppPaths::databaseFile(), QStringLiteral("PRAGMA integrity_check;")).out, QStringLiteral("ok"));
        }
    }
}

// The conversion is one transaction: when a step fails, the file stays as it was.
TEST(PlainFile, AConversionThatFailsLeavesTheFileAsItWas)
{
    TempProgram p;
    p.exec(QStringLiteral("create index ix_xjx_xyb_xyxm_collate_PINYIN_bmrq on xjx_xyb (xyxm collate PINYIN,bmrq)"));
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    // the last step, writing the name keys, fails
    p.exec(QStringLiteral("create trigger refuse before update on xjx_xyb begin select raise(abort, 'refused'); end"));
    const QString schema = p.scalar(QStringLiteral("select group_concat(sql, ';') from sqlite_master"));
    EXPECT_THROW(p.dbh().openConnection(), db::DbError);
    p.dbh().adoacccon.open(AppPaths::databaseFile(), DatabaseKey::password());
    EXPECT_EQ(p.scalar(QStringLiteral("select group_concat(sql, ';') from sqlite_master")), schema);
    EXPECT_EQ(p.rows(QStringLiteral("select xyxm, sfzh from xjx_xyb")), QStringList({QStringLiteral("张三|S1")}));
}

// The keys follow the names and the reading tables: a name changed by another
// tool, a row written without a key and keys made with other tables are all
// put right at the next open, and only then.
TEST(PlainFile, KeysThatDoNotBelongToTheirNamesAreRewrittenAtOpen)
{
    TempProgram p;
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    addStudent(p, QStringLiteral("S2"), QStringLiteral("李四"));
    addStudent(p, QStringLiteral("S3"), QStringLiteral("王五"));
    p.dbh().openConnection();
    EXPECT_EQ(StudentNameOrder::bringUpToDate(p.conn()), 0);

    p.exec(QStringLiteral("update xjx_xyb set xyxm = '阿三' where sfzh = 'S1'"));
    p.exec(QStringLiteral("update xjx_xyb set pypx = null where sfzh = 'S2'"));
    EXPECT_EQ(StudentNameOrder::bringUpToDate(p.conn()), 2);
    EXPECT_EQ(listedNames(p), QStringList({QStringLiteral("阿三"), QStringLiteral("李四"), QStringLiteral("王五")}));

    // keys of other reading tables: all rewritten, the tables' version recorded
    p.exec(QStringLiteral("update xjx_xyb set pypx = x'00'"));
    p.exec(QStringLiteral("pragma user_version = 7"));
    p.dbh().openConnection();
    EXPECT_EQ(p.scalar(QStringLiteral("pragma user_version")), QString::number(PinyinSortKeyVersion()));
    EXPECT_EQ(listedNames(p), QStringList({QStringLiteral("阿三"), QStringLiteral("李四"), QStringLiteral("王五")}));
}

// The file is shared with other tools: their indexes, views and triggers stay,
// whether or not their names or statements say pinyin, through an open of a
// file of this version and through the conversion that rebuilds the register
// of an earlier one. Only the index over the collation PINYIN goes.
TEST(PlainFile, OtherToolsIndexesViewsAndTriggersOutliveEveryOpen)
{
    const QStringList objects = {
        QStringLiteral("create table mytool_audit (sfzh text, xyxm text, pinyin text)"),
        QStringLiteral("create index ix_mytool_pinyin_initials on xjx_xyb (pyzjh, xyxm)"),
        QStringLiteral("create index ix_mytool_phone on xjx_xyb (lxdh)"),
        QStringLiteral("create index ix_mytool_audit on mytool_audit (PINYIN)"),
        // saying "collate pinyin" in a string or a comment uses no collation
        QStringLiteral("create index ix_mytool_remarks on xjx_xyb (bzsm) where bzsm <> 'collate pinyin'"),
        QStringLiteral("create index ix_mytool_phones on xjx_xyb (lxdh, /* collate pinyin */ gddh)"),
        QStringLiteral("create view v_student_pinyin as select xyxm, pyzjh as pinyin from xjx_xyb"),
        QStringLiteral("create view v_students as select xyxm, sfzh from xjx_xyb"),
        QStringLiteral("create trigger trg_pinyin_audit after update of xyxm on xjx_xyb "
                       "begin insert into mytool_audit values (new.sfzh, new.xyxm, new.pyzjh); end"),
        QStringLiteral("create trigger trg_audit after insert on xjx_xyb "
                       "begin insert into mytool_audit (sfzh, xyxm) values (new.sfzh, 'new'); end"),
    };
    const QString theirs = QStringLiteral("select type || ' ' || name || ': ' || sql from sqlite_master "
                                          "where name like '%mytool%' or name like 'v\\_%' escape '\\' "
                                          "or name like 'trg\\_%' escape '\\' order by name");
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "a file of an earlier version" : "a file of this version");
        TempProgram p;
        if (earlier)
            fixture::makeEarlierRegister(p);
        p.exec(QStringLiteral("create index ix_xjx_xyb_xyxm_collate_PINYIN_bmrq on xjx_xyb (xyxm collate PINYIN,bmrq)"));
        for (const QString &sql : objects)
            p.exec(sql);
        addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
        const QStringList before = p.rows(theirs);
        ASSERT_EQ(before.size(), objects.size());
        EXPECT_TRUE(Schema::conversionNeeded(p.conn()));

        p.dbh().openConnection();

        EXPECT_EQ(p.rows(theirs), before);
        EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from sqlite_master where name like '%collate%'")),
                  QStringLiteral("0"));
        EXPECT_LT(fixture::registerColumnOrder(p).indexOf(QStringLiteral("sftx")), 63);
        // the views read, the triggers fire, the indexes serve
        p.exec(QStringLiteral("update xjx_xyb set xyxm = '李四', pyzjh = 'ls' where sfzh = 'S1'"));
        addStudent(p, QStringLiteral("S2"), QStringLiteral("王五"));
        EXPECT_EQ(p.rows(QStringLiteral("select sfzh, xyxm, pinyin from mytool_audit order by rowid")),
                  QStringList({QStringLiteral("S1|new|"), QStringLiteral("S1|李四|ls"), QStringLiteral("S2|new|")}));
        EXPECT_EQ(p.rows(QStringLiteral("select xyxm, pinyin from v_student_pinyin order by pinyin")),
                  QStringList({QStringLiteral("李四|ls"), QStringLiteral("王五|ww")}));
        EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from v_students")), QStringLiteral("2"));
        EXPECT_EQ(p.scalar(QStringLiteral("select xyxm from xjx_xyb indexed by ix_mytool_pinyin_initials where pyzjh = 'ww'")),
                  QStringLiteral("王五"));
        EXPECT_EQ(p.scalar(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        EXPECT_FALSE(Schema::conversionNeeded(p.conn()));
    }
}

// A column another tool added to the register keeps its whole definition
// (not null, default, check) and its values when the register of an earlier
// version is made anew in this version's column order.
TEST(PlainFile, AnotherToolsColumnKeepsItsWholeDefinitionThroughAConversion)
{
    TempProgram p;
    fixture::makeEarlierRegister(p);
    p.exec(QStringLiteral("alter table xjx_xyb add column \"mytool flag\" integer not null default 7 "
                          "check (\"mytool flag\" in (1, 7))"));
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    p.exec(QStringLiteral("update xjx_xyb set \"mytool flag\" = 1"));
    const auto definition = [&p] {
        db::Query info(&p.conn());
        info.setSql(QStringLiteral("pragma table_info(xjx_xyb)"));
        info.open();
        for (info.first(); !info.eof(); info.next())
            if (info.text(QStringLiteral("name")) == QStringLiteral("mytool flag"))
                return QStringList{info.text(QStringLiteral("type")), info.text(QStringLiteral("notnull")),
                                   info.text(QStringLiteral("dflt_value"))}
                    .join(QLatin1Char('|'));
        return QString();
    };
    ASSERT_EQ(definition(), QStringLiteral("integer|1|7"));
    ASSERT_TRUE(Schema::conversionNeeded(p.conn()));

    p.dbh().openConnection();

    EXPECT_LT(fixture::registerColumnOrder(p).indexOf(QStringLiteral("sftx")), 63);
    EXPECT_EQ(definition(), QStringLiteral("integer|1|7"));
    EXPECT_EQ(p.scalar(QStringLiteral("select \"mytool flag\" from xjx_xyb where sfzh = 'S1'")), QStringLiteral("1"));
    addStudent(p, QStringLiteral("S2"), QStringLiteral("李四"));
    EXPECT_EQ(p.scalar(QStringLiteral("select \"mytool flag\" from xjx_xyb where sfzh = 'S2'")), QStringLiteral("7"));
    EXPECT_THROW(p.exec(QStringLiteral("update xjx_xyb set \"mytool flag\" = 3")), db::DbError);
    EXPECT_THROW(p.exec(QStringLiteral("update xjx_xyb set \"mytool flag\" = null")), db::DbError);
}

namespace {
int reversedOrder(void *, int lenA, const void *a, int lenB, const void *b)
{
    return -QByteArray::fromRawData(static_cast<const char *>(a), lenA)
                .compare(QByteArray::fromRawData(static_cast<const char *>(b), lenB));
}
} // namespace

// An index over a collation only its tool has cannot be made again by this
// program: the register of the earlier version then keeps its column order,
// and everything on it, and the file still opens.
TEST(PlainFile, AnIndexThatCannotBeMadeAgainKeepsTheRegisterAsItWas)
{
    TempProgram p;
    fixture::makeEarlierRegister(p);
    sqlite3_create_collation(p.conn().handle(), "MYTOOL_REVERSED", SQLITE_UTF8, nullptr, reversedOrder);
    p.exec(QStringLiteral("create index ix_mytool_reversed on xjx_xyb (xyxm collate MYTOOL_REVERSED)"));
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    addStudent(p, QStringLiteral("S2"), QStringLiteral("李四"));
    const QStringList order = fixture::registerColumnOrder(p);
    const QString index = p.scalar(QStringLiteral("select sql from sqlite_master where name = 'ix_mytool_reversed'"));

    p.dbh().openConnection(); // a connection without the collation

    EXPECT_EQ(fixture::registerColumnOrder(p), order + QStringList{StudentNameOrder::column()});
    EXPECT_EQ(p.scalar(QStringLiteral("select sql from sqlite_master where name = 'ix_mytool_reversed'")), index);
    EXPECT_EQ(listedNames(p), QStringList({QStringLiteral("李四"), QStringLiteral("张三")}));
}

// The first open of an earlier version's file converts it, which takes
// seconds for a large register: the login shows a wait cursor and says so
// while it runs, and only then.
TEST(PlainFile, TheLoginSaysSoWhileAnEarlierFileIsConverted)
{
    TempProgram p;
    fixture::makeEarlierRegister(p);
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    int conversions = 0;
    for (int login = 0; login < 2; ++login) {
        SCOPED_TRACE(login == 0 ? "first login" : "second login");
        LoginSucceeded = false;
        Tloginfm dlg;
        dlg.show();
        auto *line = dlg.findChild<QLabel *>(QStringLiteral("Label4"));
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->isVisible());
        bool shownWhileConverting = false;
        // connected after the dialog: runs once the dialog has reacted
        const auto watch = QObject::connect(&p.dbh(), &Tdbhouse::conversionStarted, [&] {
            ++conversions;
            shownWhileConverting = line->isVisible() && line->text().contains(QStringLiteral("转换"))
                                && QApplication::overrideCursor()
                                && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        });
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("admin"));
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(Schema::defaultAdminPassword());
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
        QObject::disconnect(watch);
        EXPECT_TRUE(LoginSucceeded);
        EXPECT_EQ(conversions, 1);
        if (login == 0)
            EXPECT_TRUE(shownWhileConverting);
        EXPECT_FALSE(line->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    Msg::setAnswerer(nullptr);
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from xjx_xyb where pypx is not null")), QStringLiteral("1"));
}

// A conversion that cannot finish says why at the login, once: the next login
// neither says it again nor tries again. When the tool's object that stopped
// it is gone, the next login converts, and says nothing it said before.
TEST(PlainFile, AConversionThatCannotFinishSaysWhyOnce)
{
    TempProgram p;
    fixture::makeEarlierRegister(p);
    sqlite3_create_collation(p.conn().handle(), "MYTOOL_REVERSED", SQLITE_UTF8, nullptr, reversedOrder);
    p.exec(QStringLiteral("create index ix_mytool_reversed on xjx_xyb (xyxm collate MYTOOL_REVERSED)"));
    // another tool's table under the name of one the program indexes, without the column
    p.exec(QStringLiteral("drop table x_kscsb"));
    p.exec(QStringLiteral("create table x_kscsb (xyxm text)"));
    addStudent(p, QStringLiteral("S1"), QStringLiteral("张三"));
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    struct Login {
        int conversions = 0;
        QStringList told;
    };
    const auto login = [&p] {
        Login l;
        LoginSucceeded = false;
        Msg::log().clear();
        Tloginfm dlg;
        const auto watch = QObject::connect(&p.dbh(), &Tdbhouse::conversionStarted, [&l] { ++l.conversions; });
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("admin"));
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(Schema::defaultAdminPassword());
        dlg.attemptLogin();
        QObject::disconnect(watch);
        EXPECT_TRUE(LoginSucceeded);
        for (const Msg::Shown &s : std::as_const(Msg::log()))
            l.told << s.text;
        return l;
    };

    Login first = login();
    EXPECT_EQ(first.conversions, 1);
    ASSERT_EQ(first.told.size(), 1);
    for (const char *said : {"转换", "ix_mytool_reversed", "no such collation sequence", "ix_x_kscsb_sfzh", "no such column"})
        EXPECT_TRUE(first.told[0].contains(QString::fromUtf8(said))) << said << ": " << first.told[0].toStdString();
    const QStringList order = fixture::registerColumnOrder(p);

    Login second = login();
    EXPECT_EQ(second.conversions, 0);
    EXPECT_EQ(second.told, QStringList());
    EXPECT_EQ(fixture::registerColumnOrder(p), order);

    p.exec(QStringLiteral("drop index ix_mytool_reversed"));
    Login third = login();
    EXPECT_EQ(third.conversions, 1);
    EXPECT_EQ(third.told, QStringList());
    EXPECT_LT(fixture::registerColumnOrder(p).indexOf(QStringLiteral("sftx")), 63);
    Msg::setAnswerer(nullptr);
}
