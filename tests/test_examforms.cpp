/*
 * Checks the way from the student table to a printed form: a query fills the list, the current
 * student or the whole list is copied into a buffer table, and report templates print from that
 * buffer. A second way skips the buffer and writes the same data into workbook cells. Both take
 * the ID number apart into single boxes, and a number of the wrong length has to stop the first
 * way before the buffer changes. The list query and its cursor are shared state, so a query must
 * run first. The window tests drive the same steps through menu actions and the modal preview.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/helpers/ConversionError.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/Spreadsheet.h"
#include "core/report/ReportDesigner.h"
#include "core/report/ReportEngine.h"
#include "core/report/ReportPreview.h"
#include "students/ExamForms.h"
#include "students/TFormxyzlsl.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Lets gtest show a QString as text in failure messages. It is found by argument-dependent lookup,
// so it must stay in the global namespace with QString, outside the anonymous one below.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The same number in both lengths: without the century 19 and the final X, the long one becomes
// the short one.
const QString kId18 = QStringLiteral("11010119900101123X");
const QString kId15 = QStringLiteral("110101900101123");

class ExamFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers each message with true, so no test waits for a click. The answerer is static
        // state, hence its removal in TearDown.
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
    }
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // The address is built from the name, so that a printed form can be traced to its student. The
    // birth date is fixed and not derived from sfzh.
    void addStudent(const QString &name, const QString &initials, const QString &sfzh, const QString &bmrq,
                    const QString &dabh = QString())
    {
        p.exec("insert into xjx_xyb(xyxm,pyzjh,xb,sfzh,csrq,bkcx,jtaddr,lxdh,gddh,yzbm,dabh,bmrq) "
               "values(:xyxm,:pyzjh,'男',:sfzh,'1990-01-01','C1',:addr,'13900000000','0731-1234567','410000',"
               ":dabh,:bmrq)",
               {{"xyxm", name},
                {"pyzjh", initials},
                {"sfzh", sfzh},
                {"addr", name + QStringLiteral("的地址")},
                {"dabh", dabh},
                {"bmrq", bmrq}});
    }
    // Two students share a name and differ in date and ID number, and rows go in out of date
    // order. A full list therefore reads 李四, 张三 of January, 张三 of March, at rows 0, 1 and 2.
    void addThree()
    {
        addStudent(QStringLiteral("张三"), "zs", kId18, "2024-03-01", "DA001");
        addStudent(QStringLiteral("李四"), "ls", kId15, "2024-02-01");
        addStudent(QStringLiteral("张三"), "zs", QStringLiteral("110101199001019999"), "2024-01-15");
    }
    QStringList listNames()
    {
        QStringList out;
        db::Query &q = dbhouse->qcxxyx;
        for (q.first(); !q.eof(); q.next())
            out << q.text("xyxm") + "/" + q.text("bmrq");
        q.first();
        return out;
    }
    void installTemplates()
    {
        QDir(p.dir()).mkpath("report");
        for (const char *name : {"stzm.rmf", "stsq.rmf"}) {
            const QString source = RepoFile(QStringLiteral("report/") + name);
            ASSERT_TRUE(QFileInfo::exists(source)) << name;
            // QFile::copy does not overwrite, so an earlier copy has to go first. A failed ASSERT
            // leaves only this helper, not the calling test.
            QFile::remove(p.file(QStringLiteral("report/") + name));
            ASSERT_TRUE(QFile::copy(source, p.file(QStringLiteral("report/") + name)));
        }
    }
    // Loads the template, exports a PDF and returns the text that the external pdftotext writes to
    // standard output, so that tool has to be installed. Uses EXPECT because gtest's ASSERT needs
    // a void function. Fill the buffer before calling; pages is set on the way.
    QString pdfText(const QString &templateName)
    {
        report::ReportEngine e;
        e.setResolver(report::dbhouseResolver());
        EXPECT_TRUE(e.loadTemplate(report::templatePath(templateName))) << e.errorText().toStdString();
        const QString pdf = p.file(templateName + ".pdf");
        EXPECT_TRUE(e.exportPdf(pdf)) << e.errorText().toStdString();
        pages = int(e.prepared().pages.size());
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    TempProgram p;
    int pages = 0;
};

// Criteria is name, from, to, ID number, and those given must hold together: zs fits both 张三, but
// kId15 belongs to 李四, so the last case is empty. The name field also takes initials, both date
// bounds are inclusive, and a lower-case x finds the stored X.
TEST_F(ExamFormsTest, QueryCriteria)
{
    addThree();
    struct Case {
        ExamForms::Criteria c;
        QStringList expected;
    } cases[] = {
        // an empty name matches everyone; name, then registration date
        {{}, {"李四/2024-02-01", "张三/2024-01-15", "张三/2024-03-01"}},
        {{QStringLiteral("张")}, {"张三/2024-01-15", "张三/2024-03-01"}},
        {{"l"}, {"李四/2024-02-01"}},
        {{"", "2024-02-01", ""}, {"李四/2024-02-01", "张三/2024-03-01"}},
        {{"", "", "2024-02-01"}, {"李四/2024-02-01", "张三/2024-01-15"}},
        {{"", "2024-01-20", "2024-02-20"}, {"李四/2024-02-01"}},
        {{"", "", "", kId15}, {"李四/2024-02-01"}},
        {{"", "", "", "11010119900101123x"}, {"张三/2024-03-01"}},
        {{"zs", "", "", kId15}, {}},
    };
    for (const Case &c : cases) {
        ExamForms::queryStudents(dbhouse->qcxxyx, c.c);
        EXPECT_EQ(listNames(), c.expected) << c.c.name.toStdString() << " " << c.c.from.toStdString();
    }
}

TEST_F(ExamFormsTest, BadDateFailsBeforeTheListIsTouched)
{
    addThree();
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    EXPECT_THROW(ExamForms::queryStudents(dbhouse->qcxxyx, {"", "2024-13-01", ""}), ConversionError);
    EXPECT_TRUE(dbhouse->qcxxyx.isOpen());
    EXPECT_EQ(dbhouse->qcxxyx.recordCount(), 3);
}

TEST_F(ExamFormsTest, IdSplit)
{
    // Splitting on an empty separator also yields empty strings at both ends; SkipEmptyParts drops
    // them.
    const QStringList eighteen = kId18.split(QString(), Qt::SkipEmptyParts);
    EXPECT_EQ(ExamForms::idCharacters(kId18), eighteen);
    // A 15-character number is padded with three empty strings, so that each of the 18 boxes has a
    // value. Lengths 0, 5, 17 and 19 further down give no list at all.
    QStringList fifteen = kId15.split(QString(), Qt::SkipEmptyParts);
    fifteen << "" << "" << "";
    EXPECT_EQ(ExamForms::idCharacters(kId15), fifteen);
    // blanks stored around the number are neither counted nor printed
    for (const QString &stored : {" " + kId15, kId15 + "  ", " " + kId15 + " "})
        EXPECT_EQ(ExamForms::idCharacters(stored), fifteen) << stored.toStdString();
    EXPECT_EQ(ExamForms::idCharacters("  " + kId18), eighteen);
    for (const QString &other : {QString(), QStringLiteral("12345"), kId18.left(17), kId18 + "1"})
        EXPECT_FALSE(ExamForms::idCharacters(other).has_value()) << other.toStdString();
}

TEST_F(ExamFormsTest, SinglePrintWritesTheCurrentStudent)
{
    addThree();
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    dbhouse->qcxxyx.setRecNo(0); // 李四, 15-character ID
    EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, false), 1);
    EXPECT_EQ(p.count("tb_sqb"), 1);
    EXPECT_EQ(p.scalar("select xm||'|'||xb||'|'||csrq||'|'||cx||'|'||addr||'|'||lxdh||'|'||gddh||'|'||yzbm from tb_sqb"),
              QStringLiteral("李四|男|1990-01-01|C1|李四的地址|13900000000|0731-1234567|410000"));
    EXPECT_EQ(p.scalar("select hm1||hm2||hm3||hm4||hm5||hm6||hm7||hm8||hm9||hm10||hm11||hm12||hm13||hm14||hm15 from tb_sqb"),
              kId15);
    // The unused boxes must hold empty strings, not NULL: hm16='' is not true for NULL, and the
    // count would be 0.
    EXPECT_EQ(p.scalar("select count(*) from tb_sqb where hm16='' and hm17='' and hm18=''"), "1");
    EXPECT_EQ(dbhouse->qcxxyx.recNo(), 0);
}

// The length is checked for the whole job before a row is written: in the batch 李四 comes first
// with a good number, yet the three rows of the last print stay. Blanks around the number do not
// count: the third case is stored with 21 characters and reported as 19.
TEST_F(ExamFormsTest, IdOfAnotherLengthIsRefusedBeforeTheBufferIsTouched)
{
    addThree();
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    ASSERT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, true), 3); // the last print's rows
    const struct {
        const char *sfzh;
        const char *message;
    } cases[] = {
        {"12345", "学员“王五”的身份证号“12345”是5位，应为15位或18位，无法打印。请先在学员登记中改正。"},
        {"11010119900101123", "学员“王五”的身份证号“11010119900101123”是17位，应为15位或18位，无法打印。请先在学员登记中改正。"},
        {" 1101011990010112345 ", "学员“王五”的身份证号“1101011990010112345”是19位，应为15位或18位，无法打印。请先在学员登记中改正。"},
        {"", "学员“王五”没有身份证号，无法打印。请先在学员登记中填写。"},
    };
    for (const auto &c : cases) {
        p.exec("delete from xjx_xyb where xyxm='王五'");
        addStudent(QStringLiteral("王五"), "ww", QString::fromUtf8(c.sfzh), "2024-01-01");
        ExamForms::queryStudents(dbhouse->qcxxyx, {});
        ASSERT_EQ(dbhouse->qcxxyx.recordCount(), 4);
        for (bool all : {false, true}) {
            // The batch starts on row 0 and has to move the cursor to the refused student; the
            // single print is already on row 1.
            dbhouse->qcxxyx.setRecNo(all ? 0 : 1); // 李四, 王五, 张三, 张三
            if (!all)
                ASSERT_EQ(dbhouse->qcxxyx.text("xyxm"), QStringLiteral("王五"));
            QString refusal;
            EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, all, &refusal), 0) << c.sfzh;
            EXPECT_EQ(refusal, QString::fromUtf8(c.message));
            EXPECT_EQ(dbhouse->qcxxyx.text("xyxm"), QStringLiteral("王五")); // the list shows whose number it is
            EXPECT_EQ(p.count("tb_sqb"), 3);
            EXPECT_EQ(p.scalar("select count(*) from tb_sqb where xm='王五'"), "0");
        }
    }
    // a right number beside it prints as before
    dbhouse->qcxxyx.setRecNo(0);
    EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, false), 1);
}

TEST_F(ExamFormsTest, BatchOfTwoHundredInListOrderThenSingleLeavesOne)
{
    // Names count down while rows go in, so i=0 stores 学员199 and list order is the reverse of
    // insertion order. Zero padding makes text order equal number order. The ID is 13 fixed
    // characters plus 5 digits, 18 in all, so it passes the length check.
    for (int i = 0; i < 200; ++i)
        addStudent(QStringLiteral("学员%1").arg(199 - i, 3, 10, QLatin1Char('0')), "xy",
                   QStringLiteral("1101011990010%1").arg(i, 5, 10, QLatin1Char('0')), "2024-01-01");
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    // Starts in the middle to show that a batch covers the whole list, not just the rows from the
    // cursor on.
    dbhouse->qcxxyx.setRecNo(57);
    EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, true), 200);
    EXPECT_EQ(p.count("tb_sqb"), 200);
    EXPECT_EQ(dbhouse->qcxxyx.recNo(), 0);
    db::Query q(&p.conn());
    // rowid stands for the order in which the rows were written, which must be the list's order.
    q.setSql("select xm from tb_sqb order by rowid");
    q.open();
    int i = 0;
    for (q.first(); !q.eof(); q.next(), ++i)
        EXPECT_EQ(q.text("xm"), QStringLiteral("学员%1").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(i, 200);

    dbhouse->qcxxyx.setRecNo(10);
    EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, false), 1);
    EXPECT_EQ(p.count("tb_sqb"), 1);
    EXPECT_EQ(p.scalar("select xm from tb_sqb"), QStringLiteral("学员010"));
}

// A closed list and an open one without rows both return 0, and the buffer keeps the 3 rows of the
// print before.
TEST_F(ExamFormsTest, ClosedOrEmptyListTouchesNothing)
{
    addThree();
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, true);
    dbhouse->qcxxyx.close();
    EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, false), 0);
    ExamForms::queryStudents(dbhouse->qcxxyx, {"nobody"});
    EXPECT_EQ(ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, true), 0);
    EXPECT_EQ(p.count("tb_sqb"), 3);
}

// One filled buffer serves both templates, and three rows must give three pages. The pattern at
// the end wants white space between the digits, so a number printed in one piece would not match.
TEST_F(ExamFormsTest, TemplatesPrintOneFormPerStudent)
{
    installTemplates();
    addThree();
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    ExamForms::fillBuffer(*dbhouse, dbhouse->qcxxyx, true);
    for (ExamForms::Form form : {ExamForms::Form::Certificate, ExamForms::Form::Application}) {
        const QString out = pdfText(ExamForms::templateName(form));
        EXPECT_EQ(pages, 3);
        EXPECT_TRUE(out.contains(QStringLiteral("李四"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("李四的地址"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("1990-01-01"))) << out.toStdString();
        // the ID in single boxes
        EXPECT_TRUE(out.contains(QRegularExpression("1\\s+1\\s+0\\s+1\\s+0\\s+1\\s+1\\s+9"))) << out.toStdString();
    }
}

// Cells are given as row, column. The ID takes 18 columns of row 5: 11 to 28 on the certificate, 7
// to 24 on the application.
TEST_F(ExamFormsTest, SheetCellsOfBothFronts)
{
    addThree();
    ExamForms::queryStudents(dbhouse->qcxxyx, {"", "", "", kId18});
    Spreadsheet cert;
    ExamForms::fillSheet(cert, ExamForms::Sheet::CertificateFront, dbhouse->qcxxyx);
    EXPECT_EQ(cert.cellText(4, 4), QStringLiteral("张三"));
    EXPECT_EQ(cert.cellText(4, 8), QStringLiteral("男"));
    EXPECT_EQ(cert.cellText(4, 14), "1990-01-01");
    EXPECT_EQ(cert.cellText(5, 11), "1");
    EXPECT_EQ(cert.cellText(5, 28), "X");
    EXPECT_EQ(cert.cellText(6, 5), "C1");
    EXPECT_EQ(cert.cellText(7, 4), QStringLiteral("张三的地址"));
    EXPECT_EQ(cert.cellText(7, 14), "13900000000");

    Spreadsheet app;
    // Both cells are expected to be emptied by the fill, so old text in a template does not reach
    // the print.
    app.setCellText(1, 18, "old");
    app.setCellText(6, 10, "old");
    ExamForms::fillSheet(app, ExamForms::Sheet::ApplicationFront, dbhouse->qcxxyx);
    EXPECT_EQ(app.cellText(1, 18), "");
    EXPECT_EQ(app.cellText(6, 10), "");
    EXPECT_EQ(app.cellText(3, 25), "DA001");
    EXPECT_EQ(app.cellText(4, 3), QStringLiteral("张三"));
    EXPECT_EQ(app.cellText(4, 14), QStringLiteral("男"));
    EXPECT_EQ(app.cellText(4, 19), "1990-01-01");
    EXPECT_EQ(app.cellText(5, 7), "1");
    EXPECT_EQ(app.cellText(5, 24), "X");
    EXPECT_EQ(app.cellText(7, 3), QStringLiteral("张三的地址"));
    EXPECT_EQ(app.cellText(8, 3), "13900000000");

    // 15 characters: the last three boxes emptied
    ExamForms::queryStudents(dbhouse->qcxxyx, {"", "", "", kId15});
    Spreadsheet fifteen;
    // A box that already holds text must be cleared, not skipped. Character 15 goes to column 11 +
    // 14 = 25, which leaves 26 to 28 over.
    fifteen.setCellText(5, 28, "9");
    ExamForms::fillSheet(fifteen, ExamForms::Sheet::CertificateFront, dbhouse->qcxxyx);
    EXPECT_EQ(fifteen.cellText(5, 25), "3");
    EXPECT_EQ(fifteen.cellText(5, 28), "");
}

// printSheets hands each filled copy to the callback, which here only takes notes. The title in
// cell 1,1 shows that the copy came from the template, the name in 4,4 that it was filled for the
// right student.
TEST_F(ExamFormsTest, WorkbookItemsPrintAFilledCopyPerStudent)
{
    addThree();
    QDir(p.dir()).mkpath("excel");
    Spreadsheet blank;
    blank.setCellText(1, 1, QStringLiteral("机动车驾驶人身体条件证明"));
    ASSERT_TRUE(blank.saveAs(p.file("excel/机动车驾驶人身体条件证明.xls")));
    ExamForms::queryStudents(dbhouse->qcxxyx, {});
    QStringList printed;
    const int n = ExamForms::printSheets(dbhouse->qcxxyx, ExamForms::Sheet::CertificateFront,
                                         [&](const Spreadsheet &s) { printed << s.cellText(1, 1) + s.cellText(4, 4); });
    EXPECT_EQ(n, 3);
    const QString title = QStringLiteral("机动车驾驶人身体条件证明");
    EXPECT_EQ(printed, QStringList({title + "李四", title + "张三", title + "张三"}));
    EXPECT_TRUE(QFileInfo::exists(p.file("3.xls")));

    // no template: a copy left by another student is never printed for these
    printed.clear();
    // Only the certificate template exists here, so the application has nothing to copy. The
    // planted 4.xls plays the old copy: it must be deleted and the callback not called.
    ASSERT_TRUE(QFile::copy(p.file("3.xls"), p.file("4.xls")));
    EXPECT_EQ(ExamForms::printSheets(dbhouse->qcxxyx, ExamForms::Sheet::ApplicationFront,
                                     [&](const Spreadsheet &s) { printed << s.cellText(4, 4); }),
              0);
    EXPECT_TRUE(printed.isEmpty()) << printed.join('/').toStdString();
    EXPECT_FALSE(QFileInfo::exists(p.file("4.xls")));
}

class ExamFormsWindowTest : public ExamFormsTest {
protected:
    void SetUp() override
    {
        ExamFormsTest::SetUp();
        w = new TFormxyzlsl();
        Formxyzlsl = w;
        showActive(w);
    }
    void TearDown() override
    {
        // The window goes before the base fixture's cleanup. A test whose window frees itself sets
        // w to nullptr, which delete accepts.
        delete w;
        ExamFormsTest::TearDown();
    }
    TFormxyzlsl *w = nullptr;
};

TEST_F(ExamFormsWindowTest, ControlsAndEmptyStart)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("体检办理"));
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4"})
        EXPECT_NE(w->findChild<QLineEdit *>(name), nullptr) << name;
    for (const char *name : {"N7", "N8", "N9", "N3", "N4", "N6"})
        EXPECT_TRUE(w->findChild<QAction *>(name)->isVisible()) << name;
    for (const char *name : {"N1", "N2", "MenuItem1", "MenuItem2"})
        EXPECT_FALSE(w->findChild<QAction *>(name)->isVisible()) << name;
    EXPECT_FALSE(dbhouse->qcxxyx.isOpen());

    // printing before a query does nothing and says nothing
    addThree();
    // N7 prints the current student and N4 the whole list; with no query open both must return
    // quietly, although the table has students.
    w->N7->trigger();
    w->N4->trigger();
    EXPECT_TRUE(Msg::log().isEmpty());
    EXPECT_EQ(p.count("tb_sqb"), 0);
}

TEST_F(ExamFormsWindowTest, QueryThenSinglePrintPreviews)
{
    installTemplates();
    addThree();
    w->Edit1->setText(QStringLiteral("张"));
    w->spSkinButton1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "2");
    // Row 1 is the student registered in March, whose ID ends in X; the check of hm18 below proves
    // that this row was printed.
    w->DBGrid1->setCurrentRow(1);
    int previewPages = -1;
    // Set up before the trigger, which does not return until the modal preview is closed.
    // previewPages stays -1 if another dialog or none appears.
    whenModal([&](QWidget *d) {
        if (auto *pv = qobject_cast<report::ReportPreview *>(d))
            previewPages = pv->pageCount();
        d->close();
    });
    w->N7->trigger();
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(p.scalar("select count(*) from tb_sqb where xm='张三' and hm18='X'"), "1");

    previewPages = -1;
    whenModal([&](QWidget *d) {
        if (auto *pv = qobject_cast<report::ReportPreview *>(d))
            previewPages = pv->pageCount();
        d->close();
    });
    w->N4->trigger();
    EXPECT_EQ(previewPages, 2);
    EXPECT_EQ(p.count("tb_sqb"), 2);
    EXPECT_EQ(w->DBGrid1->currentRow(), 0);
}

TEST_F(ExamFormsWindowTest, WrongIdLengthIsSaidAndNothingIsPreviewed)
{
    installTemplates();
    addThree();
    addStudent(QStringLiteral("王五"), "ww", QStringLiteral("4403011990"), "2024-01-01");
    w->spSkinButton1->click();
    // Shared and captured by value, so a timer that fires late still writes to live memory.
    // processEvents at the end of each round lets the timer run before the next item is tried.
    auto previewed = std::make_shared<bool>(false);
    for (QAction *item : {w->N7, w->N4, w->N8, w->N3}) {
        Msg::log().clear();
        w->DBGrid1->setCurrentRow(1); // 王五
        // one look, no retries: a preview would be open by then
        QTimer::singleShot(0, [previewed] {
            if (QWidget *d = QApplication::activeModalWidget()) {
                *previewed = true;
                d->close();
            }
        });
        item->trigger();
        ASSERT_EQ(Msg::log().size(), 1) << item->objectName().toStdString();
        EXPECT_TRUE(Msg::log().at(0).text.contains(QStringLiteral("“4403011990”是10位，应为15位或18位")));
        EXPECT_EQ(w->DBGrid1->currentRow(), 1);
        QApplication::processEvents();
    }
    EXPECT_FALSE(*previewed);
    EXPECT_EQ(p.count("tb_sqb"), 0);
}

// Two failures with one message each: the bad date stops the query, while the missing template
// stops the print only after the buffer has been written.
TEST_F(ExamFormsWindowTest, BadDateAndMissingTemplateAreReported)
{
    addThree();
    w->Edit2->setText("2024-02-30");
    w->spSkinButton1->click();
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_TRUE(Msg::log().at(0).text.contains("2024-02-30"));

    w->Edit2->clear();
    w->spSkinButton1->click();
    EXPECT_EQ(w->StatusBar1->text(1), "3");
    Msg::log().clear();
    w->N3->trigger(); // no report folder
    ASSERT_EQ(Msg::log().size(), 1);
    EXPECT_TRUE(Msg::log().at(0).text.contains("stsq.rmf"));
    EXPECT_EQ(p.count("tb_sqb"), 1); // the buffer is filled all the same
}

TEST_F(ExamFormsWindowTest, DesignOpensTheTemplate)
{
    installTemplates();
    // Stays empty if the dialog that opens is not the designer, and the check at the end then
    // fails.
    QString file;
    whenModal([&](QWidget *d) {
        if (auto *ds = qobject_cast<report::ReportDesigner *>(d))
            file = ds->fileName();
        d->close();
    });
    w->N9->trigger();
    EXPECT_TRUE(file.endsWith("report/stzm.rmf")) << file.toStdString();
}

TEST_F(ExamFormsWindowTest, ClosingClosesTheList)
{
    addThree();
    w->spSkinButton1->click();
    EXPECT_TRUE(dbhouse->qcxxyx.isOpen());
    w->close();
    w = nullptr; // freed on close
    // The window is freed by a deferred delete, and no event loop runs here to carry it out;
    // sending the posted events makes it happen before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxyzlsl, nullptr);
    EXPECT_FALSE(dbhouse->qcxxyx.isOpen());
}

// No fixture here, so the test creates its own temporary program. The window is opened under two
// names, s_zlsl and spSkinSpeedButton3, and goes away once by dispatching N15 and once by
// CloseChildForms. Both times the deferred delete must be delivered before the pointer is checked.
TEST(ExamFormsDispatch, MenuItemsOpenTheWindows)
{
    TempProgram p;
    Dispatch("s_zlsl");
    ASSERT_NE(Formxyzlsl, nullptr);
    EXPECT_EQ(Formxyzlsl->windowTitle(), QStringLiteral("体检办理"));
    Dispatch("N15");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxyzlsl, nullptr);
    Dispatch("spSkinSpeedButton3");
    ASSERT_NE(Formxyzlsl, nullptr);
    CloseChildForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Formxyzlsl, nullptr);
}

} // namespace

// Uyghur names written in Chinese characters run to 11 and 16 characters:
// both forms print them whole and at a size that can be read.
TEST_F(ExamFormsWindowTest, LongNamesPrintWholeAndReadableOnBothForms)
{
    installTemplates();
    const QStringList names = {QStringLiteral("阿卜杜热合曼·买买提明"), QStringLiteral("阿卜杜热合曼·买买提艾力·吐尔逊")};
    addStudent(names[0], "abdrhm", kId18, "2024-03-01");
    addStudent(names[1], "abdrhm", QStringLiteral("110101199001019999"), "2024-03-02");
    w->spSkinButton1->click();
    ASSERT_EQ(w->StatusBar1->text(1), "2");
    for (QAction *form : {w->N7, w->N3}) { // certificate, application
        for (int row = 0; row < 2; ++row) {
            w->DBGrid1->setCurrentRow(row);
            // Takes a copy of the report while the preview is open, because the dialog is closed
            // before trigger returns.
            report::PreparedReport shown;
            whenModal([&](QWidget *d) {
                if (auto *pv = qobject_cast<report::ReportPreview *>(d))
                    shown = pv->report();
                d->close();
            });
            form->trigger();
            ASSERT_EQ(shown.pages.size(), 1) << form->objectName().toStdString();
            const QString name = dbhouse->qcxxyx.text("xyxm");
            int seen = 0;
            for (const report::ReportObject &o : shown.pages[0].items) {
                // Only an item whose whole text is the name counts, and each form must have
                // exactly one; a name cut or split between items leaves seen at 0.
                if (o.text != name)
                    continue;
                ++seen;
                const double dpmm = 600 / 25.4;
                const report::FittedText fit = report::fitText(o, dpmm, QString());
                EXPECT_EQ(fit.text, name) << form->objectName().toStdString();
                // Pixels to millimetres, to inches, to points. At 600 dots per inch dpmm is about
                // 23.6, so 75 pixels are 3.175 mm, 0.125 inch or 9 points. pixelSize is a whole
                // number and one pixel is 0.12 points, hence the small tolerance.
                EXPECT_GE(fit.font.pixelSize() / dpmm / 25.4 * 72, report::kReadablePt - 0.1) << name.toStdString();
            }
            EXPECT_EQ(seen, 1) << form->objectName().toStdString() << " " << name.toStdString();
        }
    }
}
