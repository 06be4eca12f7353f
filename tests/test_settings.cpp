/*
 * Checks how TGlobal loads its settings from an INI file and saves them back, mostly by a round
 * trip: put bytes on disk, build a TGlobal on that path, change a field, call SaveSettings, then
 * read the result as text or through a second TGlobal. A TGlobal also saves when it is destroyed,
 * so the scope and order of these objects decide what is on disk at each check. The last two tests
 * reach the same file through the login and folder dialogs, using the shared GlobalSettings object
 * instead of a local one.
 */
#include "TestSupport.h"

#include "core/AppPaths.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/TFormqdlj2.h"
#include "core/TGlobal.h"
#include "core/Tloginfm.h"
#include "core/helpers/Gbk.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Uses EXPECT_TRUE because the fatal ASSERT macros of GoogleTest expand to a plain return, which
// only compiles in a function returning void.
QString readGbk(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Gbk::decode(f.readAll());
}
// A failed ASSERT_TRUE here ends this helper alone; the calling test runs on. The QFile closes on
// return, so the text is on disk before the caller builds a TGlobal.
void writeGbk(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Gbk::encode(text));
}
} // namespace

TEST(Settings, MissingFileGivesDefaultsAndFirstSaveWritesAllSixteenKeysInOrder)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("devadurudu.ini"));
    {
        TGlobal g(path);
        EXPECT_EQ(g.str_server, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(g.str_jxmc, QStringLiteral("朗程驾校培训学校"));
        EXPECT_EQ(g.strkm, QStringLiteral("科目2"));
        EXPECT_EQ(g.strbk, QStringLiteral("否"));
        EXPECT_EQ(g.strjczy, QStringLiteral("admin"));
        EXPECT_EQ(g.str_pass, QString());
        // Loading must not create the file. This has to be checked inside the block, since leaving
        // it writes the file.
        EXPECT_FALSE(QFile::exists(path));
    } // the destructor saves
    QString text = readGbk(path);
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // 17 lines are the section header plus 16 keys. ASSERT stops the test here on a shorter file,
    // because the loop below indexes up to lines[16].
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QStringLiteral("[Judge]"));
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(lines[i + 1].startsWith(QString::fromUtf8(TGlobal::Keys[i].name) + QLatin1Char('=')));
    EXPECT_EQ(lines[11], QStringLiteral("str_jxmc=朗程驾校培训学校"));
    // The file is GBK, not UTF-8.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(Gbk::encode(QStringLiteral("朗程"))));
}

TEST(Settings, LowerCaseSectionUnknownKeysAndOtherSectionsAreKept)
{
    // Declared before the TGlobal on purpose: locals are destroyed in reverse order, so the save
    // in the destructor still finds its folder.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x.ini"));
    writeGbk(path, QStringLiteral("[other]\r\na=1\r\n[judge]\r\nSTR_SERVER=10.0.0.9\r\nmykey=keep\r\n"
                                  "str_jxmc=红星驾校\r\n[tail]\r\nb=2\r\n"));
    TGlobal g(path);
    // The file spells the key STR_SERVER, so key names match without regard to case, like the
    // section name.
    EXPECT_EQ(g.str_server, QStringLiteral("10.0.0.9"));
    EXPECT_EQ(g.str_jxmc, QStringLiteral("红星驾校"));
    g.str_tqs = QStringLiteral("30");
    ASSERT_TRUE(g.SaveSettings());
    QString text = readGbk(path);
    EXPECT_TRUE(text.contains(QStringLiteral("[other]\r\na=1\r\n[judge]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("mykey=keep")));
    EXPECT_TRUE(text.contains(QStringLiteral("[tail]\r\nb=2")));
    // This search is case-sensitive, so it finds only a newly added [Judge] header and not the
    // [judge] the file came with.
    EXPECT_FALSE(text.contains(QStringLiteral("[Judge]")));
    // every key landed in the judge section, before [tail]
    int tail = text.indexOf(QStringLiteral("[tail]"));
    // str_tqs and strjczy were not in the file. Keys added by a save must go at the end of the
    // judge section and not of the file, where they would belong to [tail].
    EXPECT_LT(text.indexOf(QStringLiteral("str_tqs=30")), tail);
    EXPECT_LT(text.indexOf(QStringLiteral("strjczy=admin")), tail);
    // The count ignores case, so an old STR_SERVER line left beside a new str_server line would
    // give 2.
    EXPECT_EQ(text.count(QStringLiteral("str_server="), Qt::CaseInsensitive), 1);
}

TEST(Settings, GarbledFileNeverFails)
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x.ini"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x81\x20\xff\xfe[judge\n=\n==x\nstrgts\n", 32));
    // f stays in scope, so without this close the buffered bytes might not have reached the disk
    // when TGlobal reads it.
    f.close();
    TGlobal g(path);
    // The line "strgts" has no equals sign and so gives no value: the default 10 stays, rather
    // than an empty string.
    EXPECT_EQ(g.strgts, QStringLiteral("10"));
    EXPECT_TRUE(g.SaveSettings());
    TGlobal again(path);
    EXPECT_EQ(again.strgts, QStringLiteral("10"));
}

TEST(Settings, FileIsNamedAfterTheExecutableInTheProgramFolder)
{
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    AppPaths::setExecutableBaseName(QStringLiteral("renamed"));
    TGlobal g;
    EXPECT_EQ(g.SettingsFilePath, dir.filePath(QStringLiteral("renamed.ini")));
    // The name is not tied to any object here and outlives the test; without this line later tests
    // would still run under "renamed".
    AppPaths::setExecutableBaseName(QString());
}

// Only the text after the last dot of the file name goes: jx.v2.bin gives jx.v2, and
// fahr.schule-1.0 gives fahr.schule-1. A dot in a folder, as in my.dir, does not count, and a name
// without a dot stays whole.
TEST(Settings, SettingsNameDropsOnlyTheLastExtensionOfTheExecutable)
{
    const struct {
        const char *exe;
        const char *base;
    } cases[] = {
        {"/opt/school/fahr.schule-1.0", "fahr.schule-1"},
        {"/opt/school/devadurudu", "devadurudu"},
        {"/opt/school/jxgl.exe", "jxgl"},
        {"/opt/my.dir/jx.v2.bin", "jx.v2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppPaths::executableBaseName(QString::fromUtf8(c.exe)), QString::fromUtf8(c.base)) << c.exe;
}

// Blanks go first and then one pair of equal quotes, so " '红星驾校' " loses both. Quotes that differ,
// or a single quote mark, are part of the value. An explicit "" gives an empty value and does not
// fall back to the default.
TEST(Settings, ValuesAreReadTrimmedAndUnquoted)
{
    const struct {
        const char *line;
        const char *value;
    } cases[] = {
        {"str_jxmc = 红星驾校  ", "红星驾校"},
        {"str_jxmc=\t红星驾校\t", "红星驾校"},
        {"str_jxmc=\"红星 驾校\"", "红星 驾校"},
        {"str_jxmc= '红星驾校' ", "红星驾校"},
        {"str_jxmc=\"红星驾校'", "\"红星驾校'"},
        {"str_jxmc=\"", "\""},
        {"str_jxmc=\"\"", ""},
    };
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x.ini"));
    for (const auto &c : cases) {
        writeGbk(path, QStringLiteral("[judge]\r\n") + QString::fromUtf8(c.line) + QStringLiteral("\r\nstrgts = 15 \r\n"));
        TGlobal g(path);
        EXPECT_EQ(g.str_jxmc, QString::fromUtf8(c.value)) << c.line;
        EXPECT_EQ(g.strgts, QStringLiteral("15"));
    }
}

// Whatever editor saved the file, its values are read, and the next save
// updates that same section instead of adding a second one.
TEST(Settings, FileIsReadWhateverEditorSavedIt)
{
    const QString body = QStringLiteral("[Judge]\r\nstr_jxmc=红星驾校\r\nstr_tqs=15\r\n");
    // The byte order mark is put in front by hand because QStringEncoder writes none unless asked
    // to.
    auto utf16 = [](const QString &t, bool le) {
        QStringEncoder enc(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(enc.encode(t));
    };
    // The mark alone does not settle the encoding: GBK text behind a UTF-8 mark must still be read
    // as GBK. Valid UTF-8 does not settle it either: 路通 in GBK is C2 B7 CD A8, which UTF-8 accepts
    // as U+00B7 and U+0368.
    const struct {
        const char *what;
        QByteArray bytes;
        QString school;
    } cases[] = {
        {"GBK", Gbk::encode(body), QStringLiteral("红星驾校")},
        {"GBK behind a UTF-8 mark", QByteArray("\xEF\xBB\xBF") + Gbk::encode(body), QStringLiteral("红星驾校")},
        {"UTF-16LE with its mark", utf16(body, true), QStringLiteral("红星驾校")},
        {"UTF-16BE with its mark", utf16(body, false), QStringLiteral("红星驾校")},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + body.toUtf8(), QStringLiteral("红星驾校")},
        {"UTF-8 without a mark", body.toUtf8(), QStringLiteral("红星驾校")},
        {"UTF-8 with full-width punctuation",
         QStringLiteral("[Judge]\r\nstr_jxmc=“红星”驾校（总校）\r\nstr_tqs=15\r\n").toUtf8(),
         QStringLiteral("“红星”驾校（总校）")},
        // GBK bytes that are also valid UTF-8 ("·ͨ") stay GBK
        {"GBK that passes as UTF-8", Gbk::encode(QStringLiteral("[Judge]\r\nstr_jxmc=路通\r\nstr_tqs=15\r\n")),
         QStringLiteral("路通")},
        {"header with a comment", Gbk::encode(QStringLiteral("; 本机设置\r\n[Judge] ; 说明\r\nstr_jxmc=红星驾校\r\nstr_tqs=15\r\n")),
         QStringLiteral("红星驾校")},
        {"lower-case header with a comment", Gbk::encode(QStringLiteral("[judge]# 说明\r\nstr_jxmc=红星驾校\r\nstr_tqs=15\r\n")),
         QStringLiteral("红星驾校")},
    };
    // MultilineOption lets ^ match at each line start. The pattern ends at the bracket, so a
    // header followed by a comment counts too.
    const QRegularExpression header(QStringLiteral("^\\s*\\[judge\\]"),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("x.ini"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        TGlobal g(path);
        EXPECT_EQ(g.str_jxmc, c.school);
        EXPECT_EQ(g.str_tqs, QStringLiteral("15"));
        EXPECT_EQ(g.strgts, QStringLiteral("10")); // missing keys keep their defaults
        // strgts is missing from each of the inputs, so this save has to add a key to the section
        // it found. If it did not recognise the header, it would add a second section and the
        // count below would be 2.
        g.strgts = QStringLiteral("12");
        ASSERT_TRUE(g.SaveSettings());

        const QString saved = readGbk(path);
        EXPECT_EQ(saved.count(header), 1) << saved.toStdString();
        TGlobal again(path);
        EXPECT_EQ(again.str_jxmc, c.school);
        EXPECT_EQ(again.str_tqs, QStringLiteral("15"));
        EXPECT_EQ(again.strgts, QStringLiteral("12"));
    }
}

// A line break pasted into any value would start a line of its own on the
// next read ("[x]" a section, "strgts=99" a key): it is left out, in the
// file and in memory alike, and every other key keeps its value.
TEST(Settings, ALineBreakInAnyValueNeverBreaksTheFile)
{
    QTemporaryDir dir;
    for (const TGlobal::Key &k : TGlobal::Keys) {
        SCOPED_TRACE(k.name);
        // One file per key, so a value saved in an earlier pass cannot reach the next one.
        const QString path = dir.filePath(QString::fromUtf8(k.name) + QStringLiteral(".ini"));
        TGlobal g(path);
        g.strautopath = QStringLiteral("/srv/备份");
        g.strgts = QStringLiteral("15");
        // Key::field is a pointer to member, so the loop reaches each setting without naming it.
        // This comes after the two plain assignments because k may be one of those fields, which
        // is also why the checks below leave that one out.
        g.*k.field = QStringLiteral("前\r\n[x]\nstrgts=99\r后");
        ASSERT_TRUE(g.SaveSettings());
        const QString oneLine = QStringLiteral("前[x]strgts=99后");
        // SaveSettings cleans the field itself as well as the file, so memory and disk agree
        // without a reload.
        EXPECT_EQ(g.*k.field, oneLine);

        TGlobal again(path);
        EXPECT_EQ(again.*k.field, oneLine);
        if (k.field != &TGlobal::strautopath)
            EXPECT_EQ(again.strautopath, QStringLiteral("/srv/备份"));
        if (k.field != &TGlobal::strgts)
            EXPECT_EQ(again.strgts, QStringLiteral("15"));
        const QStringList lines = readGbk(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), 17);
        // The [x] survives as text in the middle of a value, after 前, so it does not start a line
        // and only the real header matches.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\s*\\["))), QStringList{QStringLiteral("[Judge]")});
    }
}

// What the read would trim or unquote is written so that it reads back as set.
TEST(Settings, EveryOneLineValueReadsBackAsWritten)
{
    // U+3000 is the full-width space, which Qt's trimmed() removes like a blank. The value of two
    // quote marks is the sharp case: written bare it would read back as empty, so the save has to
    // protect it.
    const char *values[] = {" 红星驾校 ", "\"红星驾校\"", "'红星'", "\u3000红星驾校\u3000", "\"", "\"\"",
                            "a=b;c #d", "", "\t/srv/备份\t"};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    for (const char *v : values) {
        SCOPED_TRACE(v);
        TGlobal g(path);
        g.str_jxmc = QString::fromUtf8(v);
        ASSERT_TRUE(g.SaveSettings());
        // g is still alive here, so what is read comes from the SaveSettings call above and not
        // from the destructor.
        EXPECT_EQ(TGlobal(path).str_jxmc, QString::fromUtf8(v));
    }
}

// A disk that fills while the settings are saved: the save says it failed
// and the settings file stays whole, as it was.
TEST(Settings, ASaveOnAFullDiskKeepsTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devadurudu.ini"));
    TGlobal g(path);
    g.str_jxmc = QStringLiteral("旧驾校");
    g.strautopath = QStringLiteral("backup");
    ASSERT_TRUE(g.SaveSettings());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    g.str_jxmc = QStringLiteral("新驾校");
    // A failure is tried with no room at all and with 64 bytes. The guard lives for one pass, so
    // the checks after the loop run without it.
    for (const long long room : {0LL, 64LL}) {
        SCOPED_TRACE(room);
        FullDiskAfter full(room);
        EXPECT_FALSE(g.SaveSettings());
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // Hidden files are listed too, so a temporary file left behind by a failed save would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("devadurudu.ini")});
    // g still holds 新驾校 in memory; only a fresh TGlobal shows what the disk has. g writes its
    // value when it is destroyed, after these checks.
    const TGlobal reread(path);
    EXPECT_EQ(reread.str_jxmc, QStringLiteral("旧驾校"));
    EXPECT_EQ(reread.strautopath, QStringLiteral("backup"));
}

namespace {
// GoogleTest builds a new fixture for each test, so prog is new each time. The answerer replies
// true to messages so that no box waits for a user, and it is taken out again because it is set
// for the whole process.
class SettingsFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { Msg::setAnswerer([](const Msg::Shown &) { return true; }); }
    void TearDown() override { Msg::setAnswerer(nullptr); }
    TempProgram prog;
};
} // namespace

// The login's code field: a code pasted with its line break logs in as the
// code and is offered next time without it.
TEST_F(SettingsFieldsTest, OperatorCodeWithALineBreakIsTheCodeWithoutIt)
{
    Tloginfm dlg;
    dlg.show();
    // Widgets are looked up by object name; renaming Edit1, Edit2 or BitBtn1 in the dialog makes
    // findChild return null here.
    auto *code = dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"));
    code->setText(QStringLiteral("admin\r\n[x]"));
    dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(Schema::defaultAdminPassword());
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    EXPECT_EQ(code->text(), QStringLiteral("admin[x]"));
    const TGlobal reread(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(reread.strjczy, QStringLiteral("admin[x]"));
    EXPECT_EQ(reread.strautopath, GlobalSettings->strautopath);

    code->setText(QStringLiteral("admin\n"));
    // The password is not entered again: this second login relies on Edit2 keeping its text after
    // the first click.
    QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    EXPECT_TRUE(LoginSucceeded);
    // Needs a new TGlobal, since reread keeps the values it loaded before the second click.
    EXPECT_EQ(TGlobal(GlobalSettings->SettingsFilePath).strjczy, QStringLiteral("admin"));
    // A global flag, put back so that later tests do not start out as logged in.
    LoginSucceeded = false;
}

// A folder whose name holds a line break cannot be kept on one line of the
// settings file: the chooser refuses it and the setting stays.
TEST_F(SettingsFieldsTest, BackupFolderWithALineBreakIsRefusedByTheChooser)
{
    const QString broken = prog.file(QStringLiteral("备份\n[x]"));
    ASSERT_TRUE(QDir().mkdir(broken));
    // A known good folder is saved first, so the last check can tell a setting that stayed from
    // one that was never set.
    GlobalSettings->strautopath = prog.file(QStringLiteral("backup"));
    ASSERT_TRUE(GlobalSettings->SaveSettings());
    // Declared before the chooser, which is given its address, so the field outlives it.
    QLineEdit field;
    TFormqdlj2 chooser(&field, nullptr);
    chooser.setCurrentFolder(broken);
    chooser.okClick();
    // ASSERT, because the next lines index the log; an empty one must stop the test here.
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Error);
    EXPECT_TRUE(Msg::log()[0].text.contains(QStringLiteral("换行")));
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(TGlobal(GlobalSettings->SettingsFilePath).strautopath, prog.file(QStringLiteral("backup")));
}
