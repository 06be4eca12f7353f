/*
 * Drives the school settings dialog and the support page through their own widgets, then checks
 * what the user was told and what was kept. The dialog tests share a fixture: its TempProgram
 * comes first, an answerer replies to questions with the fixture's flag, and Msg::log() collects
 * the messages shown. Results are read back from the settings file with a fresh reader and from
 * the database by plain SQL, so a value held only in memory cannot pass for a saved one. The
 * support page tests build a TempProgram of their own, write or omit the contact keys, and only
 * then create the page.
 */
#include "core/DbGrid.h"
#include "core/IniFile.h"
#include "core/Msg.h"
#include "core/TGlobal.h"
#include "core/helpers/SchoolSettings.h"
#include "core/helpers/TFormdwmcsz.h"
#include "core/helpers/TFormzxbz.h"

#include "ModalHelper.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Searches all levels of children by object name, so layouts in between do not matter; the result
// is null when no button has that name.
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}
QLineEdit *edit(QWidget *w, const char *name)
{
    return w->findChild<QLineEdit *>(QString::fromLatin1(name));
}

// googletest builds a new fixture object for each test, so neither the temporary program nor the
// answer flag carries over from one test to the next.
class SchoolDialogTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the temporary program is there to take the table; "if
    // not exists" lets this stand beside a table made earlier.
    void SetUp() override
    {
        p.exec(QStringLiteral("create table if not exists jx_fylxb (iid integer primary key autoincrement, "
                              "fylx text collate nocase)"));
        // The lambda reads the member at the time of the question, so a test can switch between
        // yes and no from one click to the next.
        Msg::setAnswerer([this](const Msg::Shown &) { return answer; });
    }
    // The answerer holds a pointer to this fixture and must be gone before the fixture is
    // destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    QString iniSchoolName()
    {
        IniFile ini;
        ini.load(GlobalSettings->SettingsFilePath);
        return ini.value(QStringLiteral("judge"), QStringLiteral("str_jxmc"), QStringLiteral("<none>"));
    }
    // Reads the rows of the query the dialog itself fills, so the order is the one the query gives
    // and not the order of insertion. A closed query gives an empty list.
    QStringList listed()
    {
        QStringList out;
        db::Query &q = dbhouse->qzcfy;
        if (!q.isOpen())
            return out;
        // Called for its effect, as the result is dropped: the loop stops at fetchedCount(), so
        // rows not yet fetched would be left out.
        q.recordCount();
        for (int r = 0; r < q.fetchedCount(); ++r)
            out << db::Query::displayText(q.valueAt(r, q.fieldIndex(QStringLiteral("fylx"))));
        return out;
    }

    TempProgram p;
    bool answer = true;
};
} // namespace

TEST_F(SchoolDialogTest, SchoolNameIsWrittenToTheSettingsFileAtOnce)
{
    GlobalSettings->str_jxmc = QStringLiteral("旧驾校");
    TFormdwmcsz d;
    // Registered before exec(), which blocks until the dialog closes; the lambda does its work
    // while the dialog is open.
    whenModal([](QWidget *w) {
        EXPECT_EQ(edit(w, "Edit1")->text(), QStringLiteral("旧驾校"));
        edit(w, "Edit1")->setText(QStringLiteral("新城驾校"));
        QTest::mouseClick(button(w, "BitBtn1"), Qt::LeftButton);
        // If the click did not close the dialog, exec() would never return; rejecting it lets the
        // checks on the name run and fail instead of hanging.
        if (w->isVisible())
            static_cast<QDialog *>(w)->reject();
    });
    d.exec();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(GlobalSettings->str_jxmc, QStringLiteral("新城驾校"));
    EXPECT_EQ(iniSchoolName(), QStringLiteral("新城驾校"));
    // a fresh read of the file, as the next start does
    EXPECT_EQ(TGlobal(GlobalSettings->SettingsFilePath).str_jxmc, QStringLiteral("新城驾校"));
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("设置成功！"));
}

TEST_F(SchoolDialogTest, EmptySchoolNameIsRefusedAndNothingSaved)
{
    GlobalSettings->str_jxmc = QStringLiteral("旧驾校");
    // Puts the old name into the file too, so that the checks below have a known value to find
    // unchanged.
    GlobalSettings->SaveSettings();
    TFormdwmcsz d;
    d.show();
    // Both texts go through the same open dialog, so the second round also shows that a refusal
    // leaves it usable. Three spaces count as empty.
    for (const char *text : {"", "   "}) {
        Msg::log().clear();
        edit(&d, "Edit1")->setText(QString::fromUtf8(text));
        QTest::mouseClick(button(&d, "BitBtn1"), Qt::LeftButton);
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_EQ(Msg::log()[0].text, QStringLiteral("单位名称不能为空！"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(iniSchoolName(), QStringLiteral("旧驾校"));
    }
}

// The settings file is GBK: a character it cannot hold would come back as "?".
TEST_F(SchoolDialogTest, NameWithACharacterGbkCannotHoldIsRefusedNamingIt)
{
    // The refusal names the first character that does not fit: of the two Hangul letters in the
    // third case it is 한. The second and fourth cases lie outside the 16-bit range, so the message
    // must carry both halves of the surrogate pair.
    const struct {
        const char *name;
        const char *named; // the character the refusal names; "" when saved
    } cases[] = {
        {"新城·驾校（总校）", ""},
        {"吉𠮷驾校", "𠮷"},
        {"한빛驾校", "한"},
        {"红星驾校🚗", "🚗"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GlobalSettings->str_jxmc = QStringLiteral("旧驾校");
        // The first case saves a new name, so the old one is written back before each round; the
        // refused cases compare the file with it.
        ASSERT_TRUE(GlobalSettings->SaveSettings());
        Msg::log().clear();
        const QString name = QString::fromUtf8(c.name), named = QString::fromUtf8(c.named);
        // The rule is asked directly as well as through the dialog: an empty refusal means the
        // name is accepted.
        EXPECT_EQ(SchoolSettings::schoolNameRefusal(name).isEmpty(), named.isEmpty());

        TFormdwmcsz d;
        d.show();
        edit(&d, "Edit1")->setText(name);
        QTest::mouseClick(button(&d, "BitBtn1"), Qt::LeftButton);
        ASSERT_EQ(Msg::log().size(), 1);
        if (named.isEmpty()) {
            EXPECT_EQ(Msg::log()[0].text, QStringLiteral("设置成功！"));
            EXPECT_EQ(iniSchoolName(), name);
            continue;
        }
        EXPECT_EQ(Msg::log()[0].text,
                  QStringLiteral("单位名称中的“%1”不是GBK字符，设置文件保存不了，请换用其他字！").arg(named));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(edit(&d, "Edit1")->text(), name); // kept for correcting
        EXPECT_EQ(GlobalSettings->str_jxmc, QStringLiteral("旧驾校"));
        EXPECT_EQ(iniSchoolName(), QStringLiteral("旧驾校"));
    }
}

// A name pasted from two lines is saved on one line; "[x]" on a line of its
// own would have become a section and cut the keys after it off.
TEST_F(SchoolDialogTest, SchoolNameWithALineBreakIsSavedOnOneLine)
{
    // Line breaks are dropped without a space in their place. The last text is nothing but a line
    // break, so what remains is empty and gets the refusal for an empty name.
    const struct {
        const char *typed;
        const char *saved; // "" when refused as empty
    } cases[] = {
        {"红星驾校\r\n第二分校", "红星驾校第二分校"},
        {"红星驾校\n[x]\nstrautopath=/tmp", "红星驾校[x]strautopath=/tmp"},
        {"\r\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        GlobalSettings->str_jxmc = QStringLiteral("旧驾校");
        // These two keys are the witnesses: a name that broke out of its line could replace the
        // backup path with /tmp or hide the keys from the reader.
        GlobalSettings->strautopath = p.file(QStringLiteral("backup"));
        GlobalSettings->strgts = QStringLiteral("15");
        ASSERT_TRUE(GlobalSettings->SaveSettings());
        Msg::log().clear();
        TFormdwmcsz d;
        d.show();
        edit(&d, "Edit1")->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(button(&d, "BitBtn1"), Qt::LeftButton);
        ASSERT_EQ(Msg::log().size(), 1);
        // A second TGlobal built from the path parses the file again, so its values do not come
        // from the dialog or from GlobalSettings.
        const TGlobal reread(GlobalSettings->SettingsFilePath);
        // Tests the first character of the expected text; "" starts with the terminating zero and
        // so selects the refusal branch.
        if (*c.saved) {
            EXPECT_EQ(Msg::log()[0].text, QStringLiteral("设置成功！"));
            EXPECT_EQ(reread.str_jxmc, QString::fromUtf8(c.saved));
        } else {
            EXPECT_EQ(Msg::log()[0].text, QStringLiteral("单位名称不能为空！"));
            EXPECT_EQ(reread.str_jxmc, QStringLiteral("旧驾校"));
        }
        EXPECT_EQ(reread.strautopath, p.file(QStringLiteral("backup")));
        EXPECT_EQ(reread.strgts, QStringLiteral("15"));
    }
}

// A settings file that cannot be written (no folder, a full disk) is said,
// never reported as set, and an old file stays whole.
TEST_F(SchoolDialogTest, UnwritableSettingsFileIsNotReportedAsSuccess)
{
    // Kept aside because the loop points the global setting at other paths, while the old file is
    // still compared at this one.
    const QString realPath = GlobalSettings->SettingsFilePath;
    GlobalSettings->str_jxmc = QStringLiteral("旧驾校");
    ASSERT_TRUE(GlobalSettings->SaveSettings());
    // A file that cannot be opened gives empty bytes, which differ from the saved contents, so a
    // vanished file fails the comparison too.
    const auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents(realPath);
    const struct {
        const char *what;
        QString path;
        long long room; // -1: as much as the disk has
    } cases[] = {
        {"no folder", p.file(QStringLiteral("nosuchfolder/x.ini")), -1},
        {"a full disk", realPath, 64},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Msg::log().clear();
        GlobalSettings->SettingsFilePath = c.path;
        TFormdwmcsz d;
        d.show();
        edit(&d, "Edit1")->setText(QStringLiteral("新城驾校"));
        {
            // The limit lives only inside these braces, around the click; it is lifted before the
            // checks read the file. With room -1 the optional stays empty and the path alone
            // causes the failure.
            std::optional<FullDiskAfter> full;
            if (c.room >= 0)
                full.emplace(c.room);
            QTest::mouseClick(button(&d, "BitBtn1"), Qt::LeftButton);
        }
        ASSERT_EQ(Msg::log().size(), 1);
        EXPECT_NE(Msg::log()[0].text, QStringLiteral("设置成功！"));
        EXPECT_TRUE(Msg::log()[0].text.startsWith(QStringLiteral("设置文件无法写入：") + c.path))
            << Msg::log()[0].text.toStdString();
        EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Error);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(contents(realPath), before);
        // Undoes the path change, so the next case and whatever uses the global settings
        // afterwards start from the real file.
        GlobalSettings->SettingsFilePath = realPath;
    }
    EXPECT_EQ(TGlobal(realPath).str_jxmc, QStringLiteral("旧驾校"));
}

TEST_F(SchoolDialogTest, ExpenseTypesAreAddedTwiceAndDeletedByIidAfterAsking)
{
    TFormdwmcsz d;
    d.show();
    DbGrid *grid = d.findChild<DbGrid *>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("支出费用"));

    QTest::mouseClick(button(&d, "BitBtn2"), Qt::LeftButton);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("费用类型不能为空！"));
    EXPECT_EQ(p.count(QStringLiteral("jx_fylxb")), 0);

    // 油费 is entered twice on purpose: equal texts are allowed and become two rows that differ only
    // in iid.
    for (const char *t : {"油费", "维修费", "油费"}) {
        edit(&d, "Edit2")->setText(QString::fromUtf8(t));
        QTest::mouseClick(button(&d, "BitBtn2"), Qt::LeftButton);
        EXPECT_TRUE(edit(&d, "Edit2")->text().isEmpty());
    }
    // 维修费 comes first though it was typed second, so the list is sorted and not in order of entry.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("维修费"), QStringLiteral("油费"), QStringLiteral("油费")}));
    EXPECT_EQ(grid->model()->rowCount(), 3);

    Msg::log().clear();
    grid->setCurrentRow(1);
    // Row 1 is the first of the two 油费 rows. Its iid is taken from the query before the delete,
    // since afterwards the text alone could not tell which of the two went.
    const QString iid = dbhouse->qzcfy.text(QStringLiteral("iid"));
    answer = false;
    QTest::mouseClick(button(&d, "BitBtn3"), Qt::LeftButton);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("您确定要删除你选择的这条记录吗？"));
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("询问"));
    EXPECT_EQ(Msg::log()[0].icon, Msg::Icon::Question);
    EXPECT_EQ(p.count(QStringLiteral("jx_fylxb")), 3);

    answer = true;
    QTest::mouseClick(button(&d, "BitBtn3"), Qt::LeftButton);
    EXPECT_EQ(p.count(QStringLiteral("jx_fylxb")), 2);
    // Together with the count of 2 this shows that one row was deleted, and that it was the
    // selected one and not its twin.
    EXPECT_EQ(p.scalar(QStringLiteral("select count(*) from jx_fylxb where iid=:iid"), {{QStringLiteral("iid"), iid.toInt()}}),
              QStringLiteral("0"));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("维修费"), QStringLiteral("油费")}));

    QTest::mouseClick(button(&d, "BitBtn4"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    // The query is shared through dbhouse and outlives the dialog, so closing the dialog has to
    // close it as well.
    EXPECT_FALSE(dbhouse->qzcfy.isOpen());
}

TEST_F(SchoolDialogTest, DeleteOnAnEmptyListAsksNothing)
{
    TFormdwmcsz d;
    d.show();
    QTest::mouseClick(button(&d, "BitBtn3"), Qt::LeftButton);
    EXPECT_TRUE(Msg::log().isEmpty());
    // Called without the click, the delete also reports that there was nothing to remove.
    EXPECT_FALSE(SchoolSettings::deleteCurrentExpenseType());
}

// The support page.
TEST(SupportPage, ShowsTheDeploymentsContactsFromTheSettingsFile)
{
    TempProgram p(false);
    IniFile ini;
    ini.load(GlobalSettings->SettingsFilePath);
    ini.setValue(QStringLiteral("Support"), QStringLiteral("Line1"), QStringLiteral("技术支持电话：0000-0000000"));
    ini.setValue(QStringLiteral("Support"), QStringLiteral("Url"), QStringLiteral("http://support.example"));
    ini.setValue(QStringLiteral("Support"), QStringLiteral("QQ1"), QStringLiteral("tencent://message/?uin=1"));
    ASSERT_TRUE(ini.save(GlobalSettings->SettingsFilePath));

    // A QPointer turns null when its object is destroyed, which is how the end of the test can see
    // the deletion without touching freed memory.
    QPointer<TFormzxbz> page = new TFormzxbz;
    EXPECT_EQ(Formzxbz, page.data());
    EXPECT_EQ(page->windowTitle(), QStringLiteral("在线技术支持"));
    page->show();
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("技术支持电话：0000-0000000"));
    EXPECT_EQ(edit(page, "Edit1")->text(), QStringLiteral("http://support.example"));
    EXPECT_TRUE(edit(page, "Edit1")->isReadOnly());
    EXPECT_FALSE(button(page, "BitBtn1")->isVisible());
    EXPECT_FALSE(button(page, "BitBtn2")->isVisible());
    EXPECT_EQ(button(page, "BitBtn3")->text(), QStringLiteral("自动升级"));

    QTest::mouseClick(button(page, "BitBtn4"), Qt::LeftButton);
    // Closing only schedules the deletion. Deferred deletes wait for the event loop, which does
    // not run here, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(Formzxbz, nullptr);
}

TEST(SupportPage, DefaultsWithoutASupportSection)
{
    TempProgram p(false);
    // With no section in the file the reader still yields one line of text, while the address and
    // the link stay empty.
    const SupportContacts c = SupportContacts::read(GlobalSettings->SettingsFilePath);
    EXPECT_EQ(c.lines.size(), 1);
    EXPECT_TRUE(c.address.isEmpty());
    EXPECT_TRUE(c.link1.isEmpty());
}

TEST(SupportPage, UpgradeOnlyRunsTheBarAndSaysNoUpgradeIsAvailable)
{
    TempProgram p(false);
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    // A listing of the program's folder before the click; the same listing afterwards shows that
    // the upgrade button added and removed no entry there.
    const QStringList filesBefore = QDir(p.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    TFormzxbz page;
    page.show();
    QProgressBar *bar = page.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(button(&page, "BitBtn3"), Qt::LeftButton);
    // The click returns only after the bar has run to its end, so the time around it measures the
    // run: at least 4.2 seconds.
    EXPECT_GE(t.elapsed(), 4200);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->value(), 100);
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_EQ(Msg::log()[0].text, QStringLiteral("没有可用的升级，当前已是最新版本！"));
    EXPECT_EQ(QDir(p.dir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    // There is no fixture here to do it, so the test takes its answerer away itself.
    Msg::setAnswerer(nullptr);
}
