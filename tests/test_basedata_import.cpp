/*
 * Checks how service types and learner vehicle types travel from an Excel sheet into the tables
 * jx_fwlxb and jx_xxcxb. The first tests build a sheet in memory or open one, hand it to
 * BaseDataImport::importSheet and compare the returned row count, or the ConversionError thrown,
 * with what the table then holds. The window tests take the operator's way: a button asks a
 * question, a yes opens the file dialog, and the chosen workbook ends in a success or an error
 * message. Messages pile up in Msg::log(), so a test that counts them empties the log before each
 * further run.
 */
#include "ModalHelper.h"
#include "TestSupport.h"
#include "XlsFixtures.h"

#include "basedata/BaseDataImport.h"
#include "basedata/TFormdyzl.h"
#include "core/ChildWindows.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/Spreadsheet.h"
#include "core/helpers/TypedText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Stands outside the unnamed namespace because googletest finds a printer by the argument's own
// namespace, which for QString is the global one. With it a failed comparison shows the text
// itself.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using BaseDataImport::Kind;

namespace {

// Turns lists counted from 0 into cells counted from 1: rows[1][2] becomes row 2, column 3, the
// place a refusal message names. A list shorter than its neighbours simply leaves its last cells
// unset.
Spreadsheet sheetOf(const QVector<QStringList> &rows)
{
    Spreadsheet s;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            s.setCellText(r + 1, c + 1, rows[r][c]);
    return s;
}

// Runs each test against its own temporary program, with message boxes answered by code so that no
// test waits for a person.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only a yes/no question depends on answerYes; other messages are answered true. The
        // lambda reads the member at the time of the question, so a test can change its answer
        // halfway.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
    }
    // The answerer holds a pointer to this fixture, so it has to be taken out before the fixture
    // is destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Gives the texts in the order they were shown, questions included: a confirmed import that
    // ends in an error gives two entries.
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }

    TempProgram p;
    // Yes by default, so a test sets it only to decline the import.
    bool answerYes = true;
};

// Follows one sheet through the whole import: a stored type replaced, two new ones added, a stored
// type the sheet does not mention left alone, and reading ended by a row without a key.
TEST_F(ImportTest, ServiceTypesReplaceTheirKeysAndStopAtAnEmptyKey)
{
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,fwbz,sfbz,bz,lxbh) values('普通班','ptb','旧',3000,'旧备注','01')");
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,fwbz,sfbz,bz) values('夜班','yb','',1000,'')");
    // The blanks around 普通班 must be trimmed for it to match the stored key. Row 5 has no key, so
    // 快班 in row 6 is not imported even though it is complete.
    const Spreadsheet sheet = sheetOf({{"类型名称", "服务标准", "收费标准", "备注"},
                                       {" 普通班 ", "新标准", "3500", "新备注"},
                                       {"周末班", "周六周日", "", ""},
                                       {"VIP班", "", "6800.5", "含接送"},
                                       {"", "空键之后的行不读", "1", ""},
                                       {"快班", "", "1", ""}});
    QVector<int> steps;
    int maximum = -1;
    BaseDataImport::Progress progress{[&](int m) { maximum = m; }, [&](int pos) { steps << pos; }};
    EXPECT_EQ(BaseDataImport::importSheet(p.conn(), sheet, Kind::ServiceTypes, progress), 3);
    // The sheet has six rows with its titles, so the maximum is 6. The positions start at 2, the
    // first data row, and still run on to 6 although the last row written is row 4.
    EXPECT_EQ(maximum, 6);
    EXPECT_EQ(steps, (QVector<int>{2, 3, 4, 5, 6}));
    // An empty fee is stored as 0. The code in pyzjh is made from the name, with Latin letters
    // kept as they are: VIP班 gives VIPb and 周末班 gives zmb. 夜班 keeps its old row.
    EXPECT_EQ(p.rows("select lxmc,pyzjh,fwbz,sfbz,bz from jx_fwlxb order by lxmc"),
              (QStringList{"VIP班|VIPb||6800.5|含接送", "周末班|zmb|周六周日|0|", "夜班|yb||1000|", "普通班|ptb|新标准|3500|新备注"}));
}

// The cap in sx has no column in the workbook. A replaced row therefore ends with an empty cap,
// while a type that is absent from the sheet keeps its own.
TEST_F(ImportTest, LearnerVehicleTypesKeepTheirCapOutOfTheImport)
{
    p.exec("insert into jx_xxcxb(xxcx,sfbz,bz,sx) values('C1',3000,'旧',5)");
    p.exec("insert into jx_xxcxb(xxcx,sfbz,bz,sx) values('A1',9000,'',3)");
    const Spreadsheet sheet = sheetOf({{"学习车型", "收费标准", "备注", "不读"},
                                       {"C1", "3800", "小型汽车", "99"},
                                       {"C2", "", "", ""},
                                       {"B2", "6500", "大型货车", ""}});
    EXPECT_EQ(BaseDataImport::importSheet(p.conn(), sheet, Kind::LearnerVehicleTypes), 3);
    // C1 had the cap 5 and now has none, and the 99 in the fourth column was not taken for it. A1
    // is not in the sheet and keeps 3.
    EXPECT_EQ(p.rows("select xxcx,sfbz,bz,sx from jx_xxcxb order by xxcx"),
              (QStringList{"A1|9000||3", "B2|6500|大型货车|", "C1|3800|小型汽车|", "C2|0||"}));
}

// A trigger can make the database skip a write without reporting an error. The import has to
// notice that and leave both tables as they were.
TEST_F(ImportTest, AWriteAnotherToolsTriggerDropsImportsNothing)
{
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,fwbz,sfbz,bz) values('普通班','ptb','旧',3000,'')");
    p.exec("insert into jx_xxcxb(xxcx,sfbz,bz,sx) values('C1',3000,'旧',5)");
    // 周末班 comes first and can be written, then the trigger hits 普通班. This order makes the test
    // show that earlier rows are undone too.
    const Spreadsheet services = sheetOf({{"类型名称", "服务标准", "收费标准", "备注"},
                                          {"周末班", "", "4000", ""},
                                          {"普通班", "新", "3500", ""}});
    // C2 is not stored beforehand, so a delete trigger without a condition first fires on the
    // stored C1, one row later.
    const Spreadsheet vehicles = sheetOf({{"学习车型", "收费标准", "备注"}, {"C2", "4200", ""}, {"C1", "3800", ""}});
    auto import = [&](const Spreadsheet &sheet, Kind kind) {
        // Returns the import as a callable to be run later. The kind is copied because the
        // parameter is gone by then, whereas the sheet refers to a variable that lives until the
        // end of the test.
        return [&, kind] { BaseDataImport::importSheet(p.conn(), sheet, kind); };
    };
    // the rows before the dropped write are undone with it
    ExpectDroppedWritesSaveNothing(p, {
        {"before delete on jx_fwlxb when old.lxmc = '普通班'", import(services, Kind::ServiceTypes)},
        {"before insert on jx_fwlxb when new.lxmc = '普通班'", import(services, Kind::ServiceTypes)},
        {"before delete on jx_xxcxb", import(vehicles, Kind::LearnerVehicleTypes)},
        {"before insert on jx_xxcxb when new.xxcx = 'C1'", import(vehicles, Kind::LearnerVehicleTypes)},
    }, [&] { return p.rowsOf({"jx_fwlxb", "jx_xxcxb"}); });
}

TEST_F(ImportTest, EdgesOfTheSheet)
{
    // The row numbers include the title row. In the last case rows 2 to 4 are written, row 5 has a
    // fee but no key, and C5 in row 6 is left out, which gives 3.
    struct Case {
        const char *what;
        QVector<QStringList> sheet;
        int written;
    } cases[] = {
        {"title row alone", {{"学习车型", "收费标准", "备注"}}, 0},
        {"empty first data row", {{"学习车型", "收费标准", "备注"}, {"", "100"}, {"C1", "100"}}, 0},
        {"row 5 empty", {{"学习车型", "收费标准", "备注"}, {"C1"}, {"C2"}, {"C3"}, {"", "1"}, {"C5"}}, 3},
    };
    for (const Case &c : cases) {
        // Emptied before each case, so that the count below is made up of this case's rows alone.
        p.exec("delete from jx_xxcxb");
        EXPECT_EQ(BaseDataImport::importSheet(p.conn(), sheetOf(c.sheet), Kind::LearnerVehicleTypes), c.written) << c.what;
        EXPECT_EQ(p.count("jx_xxcxb"), c.written) << c.what;
    }
}

// Every row is checked before any is written; the refusal names the cell.
TEST_F(ImportTest, ARefusedCellOrTitleWritesNothing)
{
    // This row is also the one the first refused sheet would replace, so an early delete would
    // show as a missing or changed row.
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,fwbz,sfbz,bz) values('周末班','zmb','旧',4000,'')");
    const QStringList titles{"类型名称", "服务标准", "收费标准", "备注"};
    // The cell in the refusal is counted with the titles as row 1: 四千 stands in the second data
    // row and the third column, hence 第3行第3列. An empty sheet fails at its first title, and swapped
    // titles at the first column that differs.
    struct Case {
        QVector<QStringList> sheet;
        QString refusal;
    } cases[] = {
        {{titles, {"普通班", "", "3500", ""}, {"周末班", "新", "四千", ""}, {"VIP班", "", "6800", ""}},
         TypedText::refusal("第3行第3列（收费标准）", "四千", "金额")},
        {{titles, {"普通班", "", "3500", ""}, {"VIP班", "", "1e3", ""}}, TypedText::refusal("第3行第3列（收费标准）", "1e3", "金额")},
        {{titles, {"普通班", "", "inf", ""}}, TypedText::refusal("第2行第3列（收费标准）", "inf", "金额")},
        {{titles, {"普通班", "", "12345678901", ""}}, TypedText::refusal("第2行第3列（收费标准）", "12345678901", "金额")},
        {{}, "第1行第1列的标题应为“类型名称”，而不是“”！"},
        {{{"类型名称", "服务标准", "备注", "收费标准"}, {"普通班", "", "", "1"}}, "第1行第3列的标题应为“收费标准”，而不是“备注”！"},
        {{{"普通班", "", "3500", ""}, {"周末班", "", "1", ""}}, "第1行第1列的标题应为“类型名称”，而不是“普通班”！"},
    };
    for (const Case &c : cases) {
        try {
            BaseDataImport::importSheet(p.conn(), sheetOf(c.sheet), Kind::ServiceTypes);
            // Reached only when no exception came, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "imported " << c.refusal.toStdString();
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        // Looked at after every case, because a valid row above the refused one, such as 普通班 in
        // the first sheet, must not have been stored.
        EXPECT_EQ(p.rows("select lxmc,fwbz,sfbz from jx_fwlxb order by lxmc"), (QStringList{"周末班|旧|4000"}));
    }
}

// Each row's delete finds its key in an index: importing four times the rows
// over four times the stored types takes about four times as long, not
// sixteen (without the index 60,000 rows took minutes).
TEST_F(ImportTest, TimeGrowsInProportionToTheRows)
{
    // Returns the shortest time for importing the given number of rows over a table that already
    // holds the same keys. Every key is distinct, so the table must end with exactly that many
    // rows.
    const auto secondsFor = [this](int rows) {
        Spreadsheet sheet = sheetOf({{"类型名称", "服务标准", "收费标准", "备注"}});
        for (int r = 0; r < rows; ++r) {
            sheet.setCellText(r + 2, 1, QStringLiteral("培训班%1").arg(r));
            sheet.setCellText(r + 2, 3, QString::number(3000 + r % 500));
        }
        p.exec("delete from jx_fwlxb");
        // Fills the empty table and is left out of the timing, so that each timed run has a stored
        // row to delete for every row it inserts.
        BaseDataImport::importSheet(p.conn(), sheet, Kind::ServiceTypes);
        double best = 1e9;
        // The best of three runs is kept because other load on the machine can only make a run
        // slower.
        for (int run = 0; run < 3; ++run) {
            // the stored types are replaced, as a second import of a workbook does
            QElapsedTimer t;
            t.start();
            EXPECT_EQ(BaseDataImport::importSheet(p.conn(), sheet, Kind::ServiceTypes), rows);
            best = qMin(best, t.nsecsElapsed() / 1e9);
        }
        EXPECT_EQ(p.count("jx_fwlxb"), rows);
        return best;
    };
    const double small = secondsFor(2500);
    const double large = secondsFor(10000);
    // Four times the rows should take about 4 times as long, and a search through the whole table
    // for each key about 16 times. The limit of 8 lies between them and leaves room for uneven
    // timing.
    EXPECT_LT(large / small, 8.0) << "2,500 rows " << small << " s, 10,000 rows " << large << " s";
}

TEST_F(ImportTest, RealBiff8WorkbooksImport)
{
    Spreadsheet sheet;
    ASSERT_TRUE(sheet.open(QStringLiteral(TEST_DATA_DIR "/import-service-types.xls"))) << sheet.errorString().toStdString();
    EXPECT_EQ(BaseDataImport::importSheet(p.conn(), sheet, Kind::ServiceTypes), 3);
    // Sorted by fee, so the row with the empty fee, stored as 0, comes first. The long remark is
    // compared by its length, 300 characters, which would show if the text were cut.
    EXPECT_EQ(p.rows("select lxmc,pyzjh,fwbz,sfbz,length(bz) from jx_fwlxb order by sfbz"),
              (QStringList{"周末班|zmb|周六周日|0|0", "普通班|ptb|工作日训练|3500|3", "VIP班|VIPb|一人一车|6800.5|300"}));

    Spreadsheet bad;
    ASSERT_TRUE(bad.open(QStringLiteral(TEST_DATA_DIR "/import-vehicle-types-badfee.xls"))) << bad.errorString().toStdString();
    try {
        BaseDataImport::importSheet(p.conn(), bad, Kind::LearnerVehicleTypes);
        ADD_FAILURE() << "imported a sheet with a bad fee";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.message(), TypedText::refusal("第4行第2列（收费标准）", "六千", "金额"));
    }
    // The bad fee is in row 4, so the rows above it had already been read, yet none of them is
    // stored.
    EXPECT_EQ(p.count("jx_xxcxb"), 0);
}

// The sample workbooks must be importable as they are. All rows but the title must be written, so
// a sample with a gap in its key column would fail here.
TEST_F(ImportTest, ShippedSamplesImport)
{
    const QString folder = QStringLiteral(TEST_DATA_DIR "/../../install-files/excel/dygs/");
    struct Case {
        Kind kind;
        const char *table;
    } cases[] = {{Kind::ServiceTypes, "jx_fwlxb"}, {Kind::LearnerVehicleTypes, "jx_xxcxb"}};
    for (const Case &c : cases) {
        Spreadsheet sheet;
        ASSERT_TRUE(sheet.open(folder + BaseDataImport::sampleFileName(c.kind))) << sheet.errorString().toStdString();
        EXPECT_GE(sheet.usedRows(), 2);
        const int written = BaseDataImport::importSheet(p.conn(), sheet, c.kind);
        EXPECT_EQ(written, sheet.usedRows() - 1);
        // Equal counts also mean that no key occurs twice in the sample, since the later row would
        // replace the earlier one.
        EXPECT_EQ(p.count(QString::fromLatin1(c.table)), written);
    }
    EXPECT_EQ(BaseDataImport::samplePath(Kind::ServiceTypes), p.dir() + QStringLiteral("/excel/dygs/学员信息.xls"));
    EXPECT_EQ(BaseDataImport::samplePath(Kind::LearnerVehicleTypes), p.dir() + QStringLiteral("/excel/dygs/学习车型.xls"));
}

// The window: a workbook on disk chosen in op1.
class ImportWindowTest : public ImportTest {
protected:
    // The base SetUp has to be called here, or no answerer would be set. The folder must exist
    // before writeBook saves into it, and it is also where the file dialog is expected to open.
    void SetUp() override
    {
        ImportTest::SetUp();
        QDir(p.dir()).mkpath("excel/dygs");
    }
    QString writeBook(const QString &name, const QVector<QStringList> &rows)
    {
        const QString path = p.file("excel/dygs/" + name);
        Spreadsheet s = sheetOf(rows);
        EXPECT_TRUE(s.saveAs(path));
        return path;
    }
    // Runs an import button with op1 answered by path (empty: cancelled).
    void runImport(TFormdyzl &w, QPushButton *button, const QString &path)
    {
        // Arranged before the click, because the click returns only after the dialog has been
        // closed.
        whenModal([this, path, &w](QWidget *m) {
            auto *fd = qobject_cast<QFileDialog *>(m);
            ASSERT_EQ(fd, w.op1);
            // Read before a path is entered, so it is the folder the window itself chose for the
            // dialog.
            dialogFolder = fd->directory().absolutePath();
            if (path.isEmpty()) {
                fd->reject();
                return;
            }
            // typed into the name field, as an operator would
            auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Qt's own dialog has a child of this name. A native file dialog would not, and the
            // test would stop here.
            ASSERT_NE(name, nullptr);
            name->setText(path);
            // QFileDialog declares accept() as protected, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(fd, "accept");
            if (fd->isVisible()) { // refused: do not hang the test
                ADD_FAILURE() << "file dialog refused " << path.toStdString();
                fd->reject();
            }
        });
        // click() works on a hidden button as long as it is enabled, which matters because the
        // import buttons are not visible in the window.
        button->click();
    }
    QString dialogFolder;
};

TEST_F(ImportWindowTest, ControlsAndHiddenSteps)
{
    TFormdyzl w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("导入资料信息"));
    EXPECT_TRUE(w.pg1->isVisible());
    // The casts give the list one element type, since buttons and labels are different classes.
    for (QWidget *hidden : {static_cast<QWidget *>(w.BitBtn1), static_cast<QWidget *>(w.BitBtn2),
                            static_cast<QWidget *>(w.Label3), static_cast<QWidget *>(w.Label4)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_EQ(w.BitBtn1->text(), QStringLiteral("导入学员信息"));
    EXPECT_EQ(w.BitBtn2->text(), QStringLiteral("导入学习车型信息"));
    EXPECT_TRUE(w.BitBtn3->isVisible());
    EXPECT_EQ(w.op1->nameFilters(), QStringList{"excel (*.xls)"});
}

TEST_F(ImportWindowTest, ImportServiceTypesThroughTheWindow)
{
    p.exec("insert into jx_fwlxb(lxmc,pyzjh,fwbz,sfbz,bz) values('普通班','ptb','旧',3000,'')");
    const QString book = writeBook("学员信息.xls", {{"类型名称", "服务标准", "收费标准", "备注"},
                                                  {"普通班", "新", "3500", ""},
                                                  {"周末班", "", "", ""}});
    TFormdyzl w;
    w.show();

    // No at the question: no file dialog, nothing imported
    answerYes = false;
    w.BitBtn1->click();
    // Comparing the whole list also proves that nothing followed the question, neither an error
    // nor a success message.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("您确定要重新导入服务类型信息数据吗，如果是则原有服务类型数据会被清除")});
    EXPECT_EQ(Msg::log().last().title, QStringLiteral("询问"));
    EXPECT_EQ(p.count("jx_fwlxb"), 1);

    // the file dialog cancelled
    answerYes = true;
    Msg::log().clear();
    runImport(w, w.BitBtn1, QString());
    EXPECT_EQ(QDir(dialogFolder), QDir(p.file("excel/dygs")));
    // The one message is the question itself; cancelling the file dialog ends the import silently.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(p.count("jx_fwlxb"), 1);

    Msg::log().clear();
    runImport(w, w.BitBtn1, book);
    EXPECT_EQ(messages().last(), QStringLiteral("导入成功！"));
    // The bar goes back to 0 after the import but keeps its maximum, here 3 for the title row and
    // two data rows.
    EXPECT_EQ(w.pg1->value(), 0);
    EXPECT_EQ(w.pg1->maximum(), 3);
    EXPECT_EQ(p.rows("select lxmc,fwbz,sfbz from jx_fwlxb order by lxmc"), (QStringList{"周末班||0", "普通班|新|3500"}));
}

// No row to import is not an error: importSheet returns 0 for such a sheet and the window still
// reports success.
TEST_F(ImportWindowTest, TitleRowAloneStillReportsSuccess)
{
    const QString book = writeBook("车型.xls", {{"学习车型", "收费标准", "备注"}});
    TFormdyzl w;
    w.show();
    runImport(w, w.BitBtn2, book);
    EXPECT_EQ(messages().first(), QStringLiteral("您确定要重新导入学习车型信息数据吗，如果是则原有学习车型数据会被清除"));
    EXPECT_EQ(messages().last(), QStringLiteral("导入成功！"));
    EXPECT_EQ(p.count("jx_xxcxb"), 0);
}

TEST_F(ImportWindowTest, FailuresShowTheirErrorAndNoSuccess)
{
    // The fee of C2 is no amount. C1 above it and C3 below it are valid and must not be stored
    // either.
    const QString bad = writeBook("坏.xls", {{"学习车型", "收费标准", "备注"}, {"C1", "3800"}, {"C2", "abc"}, {"C3", "1"}});
    const QString notABook = p.file("excel/dygs/not.xls");
    {
        QFile f(notABook);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no workbook");
    }
    // a real BIFF8 workbook cut short or with its sheet stream spoilt
    const QByteArray good = [] {
        QFile f(QStringLiteral(TEST_DATA_DIR "/import-vehicle-types-badfee.xls"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(good.isEmpty());
    QStringList damaged;
    // The second variant keeps the first 512 bytes, the header of the compound file, so it still
    // looks like a workbook at its start while everything behind the header is overwritten.
    for (const QByteArray &bytes : {good.left(good.size() / 2), good.left(512) + QByteArray(good.size() - 512, '\xff')}) {
        damaged << p.file(QStringLiteral("excel/dygs/damaged%1.xls").arg(damaged.size()));
        // The file is closed at the end of each pass, so its bytes are on disk before the window
        // opens it.
        QFile f(damaged.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TFormdyzl w;
    w.show();
    for (const QString &path : QStringList{bad, notABook} + damaged) {
        Msg::log().clear();
        runImport(w, w.BitBtn2, path);
        // The question and one error, nothing more.
        ASSERT_EQ(messages().size(), 2) << path.toStdString();
        EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Error) << path.toStdString();
        EXPECT_FALSE(messages().contains(QStringLiteral("导入成功！")));
        EXPECT_EQ(w.pg1->value(), 0);
    }
    EXPECT_EQ(p.count("jx_xxcxb"), 0);
}

// The window's side of a dropped write: the operator must be told that nothing was saved, although
// the database itself reported no error.
TEST_F(ImportWindowTest, AnImportAnotherToolsTriggerDropsShowsTheErrorAndNoSuccess)
{
    const QString book = writeBook("车型.xls", {{"学习车型", "收费标准", "备注"}, {"C1", "3800", ""}, {"C2", "4200", ""}});
    // raise(ignore) skips the insert of C2 without an error. C1 has been inserted by then, so the
    // count of 0 at the end shows that it was taken back.
    p.exec("create trigger mytool_skip before insert on jx_xxcxb when new.xxcx = 'C2' begin select raise(ignore); end");
    TFormdyzl w;
    w.show();
    runImport(w, w.BitBtn2, book);
    p.exec("drop trigger mytool_skip");
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Error);
    EXPECT_TRUE(messages().last().startsWith(Msg::notWrittenText())) << messages().last().toStdString();
    EXPECT_FALSE(messages().contains(QStringLiteral("导入成功！")));
    EXPECT_EQ(p.count("jx_xxcxb"), 0);
}

// Workbooks saved by a spreadsheet program with formulas in the key and fee
// columns: a formula imports as the result the workbook keeps with it, as the
// spreadsheet showed it; one whose result the workbook does not hold (an
// error, or never calculated) refuses the import naming its cell, and nothing
// changes.
TEST_F(ImportWindowTest, FormulaCellsImportAsTheResultSavedWithThem)
{
    using namespace XlsFixtures;
    const auto title = [](const char *text) { return textCell(QString::fromUtf8(text)); };
    const QVector<SheetCell> serviceTitles{title("类型名称"), title("服务标准"), title("收费标准"), title("备注")};
    const QVector<SheetCell> vehicleTitles{title("学习车型"), title("收费标准"), title("备注")};
    // The whole message is expected, with the cell placed in front, so a wrong row or column fails
    // the case.
    const auto refusal = [](const char *cell) {
        return QString::fromUtf8(cell) + QStringLiteral("的公式没有可用的计算结果，请在Excel中计算并保存后再导入！");
    };
    // In the first case 普通 and 班 join to the stored key 普通班, whose row is replaced with the fee
    // 3000 + 500 = 3500. In the refused service type cases the old row stays, even if a valid row
    // comes before the formula.
    const struct {
        const char *what;
        Kind kind;
        QVector<QVector<SheetCell>> sheet;
        QString message;
        QStringList stored; // what the table holds afterwards
    } cases[] = {
        {"results",
         Kind::ServiceTypes,
         {serviceTitles,
          {joinFormula(QStringLiteral("普通"), QStringLiteral("班")), title("工作日"), sumFormula(3000, 500), {}},
          {title("周末班"), {}, numberCell(4200), title("含接送")}},
         QStringLiteral("导入成功！"),
         {QStringLiteral("周末班||4200|含接送"), QStringLiteral("普通班|工作日|3500|")}},
        {"vehicle type results",
         Kind::LearnerVehicleTypes,
         {vehicleTitles, {joinFormula(QStringLiteral("C"), QStringLiteral("1")), sumFormula(3000, 800), {}}},
         QStringLiteral("导入成功！"),
         {QStringLiteral("C1||3800|")}},
        {"fee never calculated",
         Kind::ServiceTypes,
         {serviceTitles, {title("夜班"), {}, numberCell(1), {}}, {title("普通班"), {}, sumFormula(3000, 500, false), {}}},
         refusal("第3行第3列（收费标准）"),
         {QStringLiteral("普通班|旧|3000|")}},
        {"fee an error",
         Kind::ServiceTypes,
         {serviceTitles, {title("普通班"), {}, divisionByZeroFormula(3500), {}}},
         refusal("第2行第3列（收费标准）"),
         {QStringLiteral("普通班|旧|3000|")}},
        {"key never calculated",
         Kind::ServiceTypes,
         {serviceTitles, {title("普通班"), {}, numberCell(3800), {}}, {sumFormula(1, 2, false), {}, numberCell(1), {}},
          {title("夜班"), {}, numberCell(1), {}}},
         refusal("第3行第1列（类型名称）"),
         {QStringLiteral("普通班|旧|3000|")}},
        {"vehicle fee an error",
         Kind::LearnerVehicleTypes,
         {vehicleTitles, {title("C1"), divisionByZeroFormula(1), {}}},
         refusal("第2行第2列（收费标准）"),
         {}},
    };
    TFormdyzl w;
    w.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        p.exec("delete from jx_fwlxb");
        p.exec("delete from jx_xxcxb");
        // Every case starts from this one row, which a refused import has to leave untouched.
        p.exec("insert into jx_fwlxb(lxmc,pyzjh,fwbz,sfbz,bz) values('普通班','ptb','旧',3000,'')");
        const QString book = p.file("excel/dygs/公式.xls");
        ASSERT_TRUE(writeFile(book, sheetWorkbook(c.sheet)));
        Msg::log().clear();
        runImport(w, c.kind == Kind::ServiceTypes ? w.BitBtn1 : w.BitBtn2, book);
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages().last(), c.message);
        EXPECT_EQ(Msg::log().last().icon == Msg::Icon::Error, c.message != QStringLiteral("导入成功！"));
        // jx_xxcxb is read with an empty second column, so both tables give four fields and share
        // one way of writing the expected rows.
        const char *table = c.kind == Kind::ServiceTypes ? "select lxmc,fwbz,sfbz,bz from jx_fwlxb order by lxmc"
                                                         : "select xxcx,'',sfbz,bz from jx_xxcxb order by xxcx";
        EXPECT_EQ(p.rows(table), c.stored);
        EXPECT_EQ(w.pg1->value(), 0);
    }
}

// Workbooks found by fuzzing that crash the workbook library: each one ends
// only the reader, the window shows an error, and a good workbook still
// imports after them.
TEST_F(ImportWindowTest, WorkbooksThatCrashTheReaderGiveAnErrorMessage)
{
    const QDir crashing(QStringLiteral(TEST_DATA_DIR "/xls-crash"));
    const QStringList files = crashing.entryList({QStringLiteral("*.xls")}, QDir::Files);
    // Without a minimum, a missing or empty folder would let the test pass with nothing tried.
    ASSERT_GE(files.size(), 5);
    TFormdyzl w;
    w.show();
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        Msg::log().clear();
        runImport(w, w.BitBtn1, crashing.filePath(name));
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages().last(), QStringLiteral("Excel文件已损坏"));
        EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Error);
        EXPECT_EQ(w.pg1->value(), 0);
    }
    EXPECT_EQ(p.count("jx_fwlxb"), 0);

    Msg::log().clear();
    runImport(w, w.BitBtn1, QStringLiteral(TEST_DATA_DIR "/import-service-types.xls"));
    EXPECT_EQ(messages().last(), QStringLiteral("导入成功！"));
    EXPECT_EQ(p.count("jx_fwlxb"), 3);
}

// Two small workbooks that ask for far more memory than their size: one
// 32,000-character text shared by 100,000 cells, and a cell in the last
// column of every row. Each gives its message without the memory running
// out, and the program goes on to import a good workbook.
TEST_F(ImportWindowTest, WorkbooksThatAskForFarMoreMemoryThanTheirSizeGiveAMessage)
{
    const QString shared = p.file("excel/dygs/shared.xls");
    // 400 × 250 gives the 100,000 cells. A separate copy of the text for each, at 2 bytes a
    // character, would take 32,000 × 2 × 100,000 bytes, about 6.4 GB.
    ASSERT_TRUE(XlsFixtures::writeFile(shared, XlsFixtures::sharedTextWorkbook(400, 250, QString(32000, QChar(0x9A7E)))));
    const QString wide = p.file("excel/dygs/wide.xls");
    ASSERT_TRUE(XlsFixtures::writeWideWorkbook(wide, QStringLiteral("类型名称")));
    const struct {
        QString path;
        QStringList messages; // the message starts with one of them
    } cases[] = {
        // the workbook library reads a text that runs on over several records
        // only now and then: when it gives up, the file is told damaged
        {shared, {QStringLiteral("Excel文件太大"), QStringLiteral("Excel文件已损坏")}},
        // read whole in a few megabytes; its second title is missing
        {wide, {QStringLiteral("第1行第2列的标题应为“服务标准”，而不是“”！")}},
    };
    TFormdyzl w;
    w.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Msg::log().clear();
        runImport(w, w.BitBtn1, c.path);
        ASSERT_EQ(messages().size(), 2);
        EXPECT_TRUE(std::any_of(c.messages.begin(), c.messages.end(),
                                [this](const QString &m) { return messages().last().startsWith(m); }))
            << messages().last().toStdString();
        EXPECT_EQ(Msg::log().last().icon, Msg::Icon::Error);
        EXPECT_EQ(w.pg1->value(), 0);
    }
    EXPECT_EQ(p.count("jx_fwlxb"), 0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so the limit is 512 MB. It is the highest use since this
    // process started, earlier tests included, and does not count child processes.
    EXPECT_LT(usage.ru_maxrss, 512L * 1024) << "peak kB";

    Msg::log().clear();
    runImport(w, w.BitBtn1, QStringLiteral(TEST_DATA_DIR "/import-service-types.xls"));
    EXPECT_EQ(messages().last(), QStringLiteral("导入成功！"));
    EXPECT_EQ(p.count("jx_fwlxb"), 3);
}

// The menu item and the tool button go through the same Dispatch call and must both end in the
// import window.
TEST_F(ImportWindowTest, MenuItemAndToolButtonOpenTheWindowModally)
{
    for (const char *name : {"s_dyjz", "spSkinSpeedButton8"}) {
        bool seen = false;
        whenModal([&](QWidget *m) {
            seen = qobject_cast<TFormdyzl *>(m) != nullptr;
            // Closes the window from inside its own modal loop; until then Dispatch does not
            // return.
            static_cast<QDialog *>(m)->reject();
        });
        Dispatch(QString::fromLatin1(name));
        EXPECT_TRUE(seen) << name;
    }
}

} // namespace
