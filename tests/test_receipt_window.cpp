/*
 * Drives the fee receipt window through its own fields and buttons and checks what it shows, says
 * and stores. The fixture gives each test a TempProgram with a database, an operator and an open
 * window; tests fill fields, click the save, preview or look-up buttons, then compare widget
 * texts, the message log and rows read back by SQL. Message boxes are answered by a callback on
 * Msg, and real dialogs by a handler passed to whenModal before the click that opens them. The
 * mode flag, the operator, the message log and dbhouse are shared globals, so a test clears the
 * log before the step whose messages it compares.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"
#include "core/report/ReportEngine.h"
#include "fees/TFormxysfgl.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// gtest finds this overload by argument-dependent lookup, so it has to stay in QString's own
// namespace, outside the anonymous one below. With it a failed comparison prints readable text
// instead of a dump of the string's elements.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Eighteen digits, so it passes the rule that an ID number has 15 or 18 characters.
const QString kId = QStringLiteral("110101199001011234");

// Each TEST_F gets a fresh object of this class, so a window, its number and the stored rows do
// not carry over from one test to the next.
class ReceiptWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode and the operator are globals, so they are set before the window exists. The
        // operator id becomes part of every receipt number the tests expect: date, then 007, then
        // a three-digit serial.
        ReceiptEditMode = false;
        CurrentOperatorCode = QStringLiteral("qmr");
        CurrentOperatorId = QStringLiteral("007");
        // Yes/no questions get the current value of answerYes, so a test can change its answer
        // midway without installing a new callback. Plain notices are simply acknowledged with
        // true.
        Msg::setAnswerer([this](const Msg::Shown &s) { return s.yesNo ? answerYes : true; });
        // Both class types are stored before the window is made, because the window lists them
        // while it resets. Their prices come back later in Edit42 as 2800 and 4850.5.
        p.exec("insert into jx_bjb(bjmc,dj) values('普通班',2800)");
        p.exec("insert into jx_bjb(bjmc,dj) values('VIP班',4850.5)");
        w.reset(PrepareFeeReceiptWindow(nullptr));
        showActive(w.get());
    }
    // The callback captures this, so it has to be gone before the fixture is destroyed.
    void TearDown() override { Msg::setAnswerer(nullptr); }

    // Finds a child by its object name, for the widgets that are not read through a member of the
    // window. A missing name is recorded as a failure, yet the null pointer is still returned to
    // the caller.
    template <class T = QLineEdit>
    T *field(const QString &name)
    {
        T *f = w->findChild<T *>(name);
        EXPECT_NE(f, nullptr) << name.toStdString();
        return f;
    }
    // Message texts in the order they were shown. The log keeps growing until a test clears it, so
    // a comparison with a complete list also proves that nothing else was said since the last
    // clear.
    QStringList messages()
    {
        QStringList texts;
        for (const Msg::Shown &s : Msg::log())
            texts << s.text;
        return texts;
    }
    // Fills the required header fields and the first two lines: 1 × 3000 and 2 × 250, a total of
    // 3500. Other lines, the phone and the class type are left as they are, so a test that needs
    // them empty clicks ini first.
    void fillValid()
    {
        w->Edit3->setText(QStringLiteral("张三"));
        w->Edit4->setText(kId);
        w->ComboBox1->setEditText(QStringLiteral("C1"));
        w->ComboBox2->setCurrentIndex(0);
        field("Edit17")->setText(QStringLiteral("培训费"));
        field("Edit19")->setText(QStringLiteral("1"));
        field("Edit20")->setText(QStringLiteral("3000"));
        field("Edit23")->setText(QStringLiteral("资料费"));
        field("Edit25")->setText(QStringLiteral("2"));
        field("Edit26")->setText(QStringLiteral("250"));
    }

    // Clicks 保存 and returns what the field shows when the print question
    // comes; print answers it.
    QString saveSeeing(QLineEdit *field, bool print)
    {
        // The callback stays installed after this method returns, so the text it writes to is
        // owned jointly by the callback and this call; a captured reference to a local would
        // dangle. It also replaces the fixture's callback, so answerYes has no effect afterwards.
        // If no question comes, the returned text is empty.
        auto seen = std::make_shared<QString>();
        Msg::setAnswerer([seen, field, print](const Msg::Shown &m) {
            if (m.yesNo)
                *seen = field->text();
            return m.yesNo ? print : true;
        });
        w->spSkinButton2->click();
        return *seen;
    }

    // The shipped receipt template, beside the test program.
    void installTemplate()
    {
        const QString source = RepoFile("report/bzdja4.rmf");
        ASSERT_TRUE(QFileInfo::exists(source));
        QDir(p.dir()).mkpath("report");
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
        QFile::remove(p.file("report/bzdja4.rmf"));
        ASSERT_TRUE(QFile::copy(source, p.file("report/bzdja4.rmf")));
    }

    // Declared before w, so it is destroyed after it: the window never outlives the temporary
    // program and its database.
    TempProgram p;
    bool answerYes = false;
    std::unique_ptr<TFormxysfgl> w;
};

// Many tests reach widgets by object name, so a renamed widget would break them too; this one
// names the missing widget directly.
TEST_F(ReceiptWindowTest, FieldsCarryTheirNames)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("学员收费录入"));
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit41", "Edit42", "Edit43", "Edit46", "Edit6",
                             "Edit14", "Edit15", "Edit16", "Edit98", "Edit86", "Edit35"})
        EXPECT_NE(w->findChild<QLineEdit *>(name), nullptr) << name;
    for (const char *name : {"ComboBox1", "ComboBox2", "ComboBox4", "ComboBox31"})
        EXPECT_NE(w->findChild<QComboBox *>(name), nullptr) << name;
    for (const char *name : {"BitBtn1", "BitBtn2", "BitBtn6", "BitBtn7", "BitBtn8", "BitBtn9", "BitBtn59", "BitBtn62",
                             "spSkinButton1", "spSkinButton2", "sp3", "sp4", "ini", "com2", "BitBtn3", "BitBtn4", "BitBtn10"})
        EXPECT_NE(w->findChild<QPushButton *>(name), nullptr) << name;
    EXPECT_TRUE(field("Edit5")->isReadOnly());
    EXPECT_TRUE(field("Edit42")->isReadOnly());
    EXPECT_TRUE(field("Edit97")->isReadOnly());
    EXPECT_FALSE(field("Edit46")->isReadOnly());
    EXPECT_FALSE(field<QPushButton>("ini")->isVisible());
    EXPECT_FALSE(field("Edit6")->isVisible());
    EXPECT_EQ(w->ComboBox2->count(), 3);
    EXPECT_FALSE(w->ComboBox2->isEditable());
    EXPECT_EQ(w->ComboBox1->itemText(7), QStringLiteral("增C1"));
    EXPECT_EQ(w->ComboBox31->count(), 2); // the reset listed the class types

    // a fixed size, the layout's: an 18-digit ID card number is shown whole
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    w->Edit4->setText(QStringLiteral("110101199003074514"));
    EXPECT_GE(w->Edit4->width(), w->Edit4->fontMetrics().horizontalAdvance(w->Edit4->text()) + 4);
    // and the longest class type too
    const QString longest = QStringLiteral("大型客车(A1)增驾小型汽车(C1)");
    p.exec("insert into jx_bjb(bjmc,dj) values(:m,9000)", {{"m", longest}});
    // The list of class types is read when a window opens, so the long name added above can show
    // only in a second window, not in w.
    std::unique_ptr<TFormxysfgl> other(PrepareFeeReceiptWindow(nullptr));
    showActive(other.get());
    EXPECT_GE(other->ComboBox31->width(), other->ComboBox31->fontMetrics().horizontalAdvance(longest));
}

// A number is CW, the date as yyMMdd, the operator id and a three-digit serial. On 1 March 2025
// the first one is CW250301007001, 14 characters long, and its first 11 are the stem that other
// tests take with left(11).
TEST_F(ReceiptWindowTest, OpenerPresetsANewReceipt)
{
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("CW") + QDate::currentDate().toString("yyMMdd") + "007001");
    EXPECT_EQ(w->Edit1->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("qmr"));
    EXPECT_TRUE(dbhouse->qfycx.isOpen());

    // The values handed over by the opener land in the phone, name, ID and car type fields of the
    // new window.
    std::unique_ptr<TFormxysfgl> handed(
        PrepareFeeReceiptWindow(nullptr, ReceiptHandOff{"13900000000", "李四", kId, "B2"}));
    EXPECT_EQ(handed->Edit41->text(), QStringLiteral("13900000000"));
    EXPECT_EQ(handed->Edit3->text(), QStringLiteral("李四"));
    EXPECT_EQ(handed->Edit4->text(), kId);
    EXPECT_EQ(handed->ComboBox1->currentText(), QStringLiteral("B2"));
}

TEST_F(ReceiptWindowTest, MenuItemOpensTheWindowModally)
{
    // Closed first, so that finding it open at the end proves that the menu item opened it.
    dbhouse->qfycx.close();
    QString number;
    // Dispatch does not return while the modal window is open, so the handler that reads the
    // number and closes the window has to be in place beforehand.
    whenModal([&](QWidget *d) {
        auto *opened = qobject_cast<TFormxysfgl *>(d);
        ASSERT_NE(opened, nullptr);
        number = opened->Edit5->text();
        opened->spSkinButton1->click();
    });
    Dispatch(QStringLiteral("N13"));
    // Both windows show the same number, because opening one does not reserve its number; only a
    // save uses it up.
    EXPECT_EQ(number, w->Edit5->text());
    EXPECT_TRUE(dbhouse->qfycx.isOpen());
}

TEST_F(ReceiptWindowTest, LineArithmeticFollowsTheFields)
{
    // Quantity, price and amount of the third line. The amount and the total in Edit46 are
    // recomputed on each text change, with no need to leave the field.
    QLineEdit *qty = field("Edit31"), *price = field("Edit32"), *amount = field("Edit33");
    qty->setText("2");
    price->setText("100");
    EXPECT_EQ(amount->text(), "200");
    EXPECT_EQ(w->Edit46->text(), "200");
    price->clear(); // an empty field counts 0: the line adds up on the screen and on paper
    EXPECT_EQ(amount->text(), "0");
    EXPECT_EQ(w->Edit46->text(), "0");
    price->setText("100");
    qty->setText("0");
    EXPECT_EQ(amount->text(), "0");
    EXPECT_EQ(w->Edit46->text(), "0");
    qty->setText("2");
    // Typed, not set: the same change event.
    price->clear();
    price->setFocus();
    QTest::keyClicks(price, "1.5");
    EXPECT_EQ(amount->text(), "3");
    // The sixth line takes part in the total as well: 2 × 1.5 = 3 in the third line and 4 × 25 =
    // 100 here make 103.
    field("Edit95")->setText("4");
    field("Edit96")->setText("25");
    EXPECT_EQ(w->Edit46->text(), "103");
}

// After 2 × 100 = 200 the quantity set to 0, or cleared: saved and printed as
// a line that adds up.
TEST_F(ReceiptWindowTest, AQuantityTakenBackIsSavedAndPrintedAsItAddsUp)
{
    // The directory exists but holds no template. The print after a save fills the buffer tables,
    // which is what this test reads.
    QDir(p.dir()).mkpath("report");
    // Both ways to take a quantity back are tried, a typed 0 and an emptied field; they have to be
    // stored and printed alike.
    for (const QString &quantity : {QStringLiteral("0"), QString()}) {
        p.exec("delete from jx_fyb");
        p.exec("delete from jx_fymxb");
        fillValid();
        field("Edit25")->setText("2");
        field("Edit26")->setText("100");
        field("Edit25")->setText(quantity);
        EXPECT_EQ(field("Edit27")->text(), "0");
        EXPECT_EQ(w->Edit46->text(), "3000");
        answerYes = true; // print after the save
        Msg::log().clear();
        w->spSkinButton2->click();
        // Answering Yes to the print question may bring further messages between the question and
        // this one, so only the last is compared.
        EXPECT_EQ(messages().last(), QStringLiteral("新增保存成功！"));
        EXPECT_EQ(p.scalar("select zje from jx_fyb"), "3000");
        EXPECT_EQ(p.scalar("select sl||'x'||dj||'='||je from jx_fymxb where mc='资料费'"), "0.0x100.0=0.0");
        // On paper a zero quantity and a zero amount are left blank while the price stays. They
        // are empty strings and not NULL, because joining a NULL with || would make the whole
        // result NULL.
        EXPECT_EQ(p.scalar("select sl||'x'||dj||'='||je from tb_mxb where gg='资料费'"), "x100.00=");
    }
}

// The save stops at the first check that fails, shows one message and puts the focus on the field
// concerned. The test repairs one field at a time to reach the next check: name, ID length, the
// ComboBox2 choice, then a line without a name.
TEST_F(ReceiptWindowTest, SaveChecksShowTheMessageAndFocus)
{
    // Two things are wrong at this point, the empty name and the missing choice, yet only the name
    // is reported. That fixes the order of the checks.
    w->ComboBox2->setCurrentIndex(-1);
    w->spSkinButton2->click();
    ASSERT_EQ(messages(), QStringList{"学员姓名不能为空！"});
    EXPECT_EQ(w->focusWidget(), w->Edit3);

    fillValid();
    // Sixteen digits, a length between the two allowed ones.
    w->Edit4->setText("1101011990010112");
    Msg::log().clear();
    w->spSkinButton2->click();
    EXPECT_EQ(messages(), QStringList{"身份证号长度应为15位或18位！"});
    w->Edit4->setText(kId);
    w->ComboBox2->setCurrentIndex(-1);
    Msg::log().clear();
    w->spSkinButton2->click();
    EXPECT_EQ(messages(), QStringList{"是否补考费不能为空！"});
    EXPECT_EQ(w->focusWidget(), w->ComboBox2);

    w->ComboBox2->setCurrentIndex(0);
    // The third line now amounts to 1 × 9 = 9 but has no name. Such a line is refused rather than
    // dropped from the receipt.
    field("Edit29")->clear();
    field("Edit31")->setText("1");
    field("Edit32")->setText("9");
    Msg::log().clear();
    w->spSkinButton2->click();
    EXPECT_EQ(messages(), QStringList{"第3行有金额但没有收费名称，请输入收费名称或清除该行的数量和单价！"});
    EXPECT_EQ(w->focusWidget(), field("Edit29"));
    EXPECT_EQ(p.count("jx_fyb"), 0);
}

// Saving a new receipt keeps the window open and prepares it for the next one: the serial goes
// from 001 to 002, student and lines are emptied, and the operator's name stays. The callback
// answers No to the print question here, which must not stop the save.
TEST_F(ReceiptWindowTest, NewSaveStaysOpenWithTheNextNumber)
{
    fillValid();
    const QString number = w->Edit5->text();
    w->spSkinButton2->click();
    EXPECT_EQ(messages(), (QStringList{"您确定要打印收款收据吗？", "新增保存成功！"}));
    EXPECT_EQ(Msg::log()[0].title, QStringLiteral("询问"));
    // The total is joined to the number inside SQL, so the database formats the real value and it
    // reads 3500.0. Read on its own through scalar, the same kind of value comes back as 3500.
    EXPECT_EQ(p.scalar("select djh || '/' || zje from jx_fyb"), number + "/3500.0");
    EXPECT_EQ(p.count("jx_fymxb"), 2);
    EXPECT_EQ(p.count("tb_khb"), 0); // No skips the printing only
    EXPECT_EQ(w->Edit5->text(), number.left(11) + "002");
    EXPECT_TRUE(w->Edit3->text().isEmpty());
    EXPECT_TRUE(w->Edit4->text().isEmpty());
    EXPECT_TRUE(field("Edit17")->text().isEmpty());
    EXPECT_EQ(w->Edit46->text(), "0");
    EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("否"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("qmr"));
    EXPECT_EQ(field("Edit6")->text(), "0");
    EXPECT_EQ(w->focusWidget(), w->Edit1);
    EXPECT_TRUE(w->isVisible());
    // The opener's list was reopened and shows the receipt.
    EXPECT_EQ(dbhouse->qfycx.recordCount(), 1);
    EXPECT_FALSE(ReceiptEditMode);
}

// The number shown is not reserved, so it can be taken before the save. The save then moves on to
// the next free number, tells the operator before it asks about printing, and leaves the other
// receipt untouched. Here 001 is taken, the receipt is stored as 002 and the window goes on to
// 003.
TEST_F(ReceiptWindowTest, ANewReceiptWhoseNumberWasTakenGoesUnderTheNextAndSaysSo)
{
    const QString shown = w->Edit5->text();
    // another copy of the program saved a receipt under the number meanwhile
    p.exec("insert into jx_fyb(djh,zje,sfzh,sfbk,sqr) values(:d,80,'430101199001010001','否','王五')", {{"d", shown}});
    fillValid();
    // Reads the number field at the moment of the question, since after the save it already shows
    // the following number.
    const QString atTheQuestion = saveSeeing(w->Edit5, false);
    const QString saved = shown.left(11) + "002";
    EXPECT_EQ(messages(), (QStringList{RenumberedNotice(shown, saved), "您确定要打印收款收据吗？", "新增保存成功！"}));
    EXPECT_EQ(atTheQuestion, saved); // the paper would carry the number it went under
    EXPECT_EQ(p.scalar("select sqr || '/' || zje from jx_fyb where djh=:d", {{"d", shown}}), QStringLiteral("王五/80.0"));
    EXPECT_EQ(p.scalar("select sqr || '/' || zje from jx_fyb where djh=:d", {{"d", saved}}), QStringLiteral("张三/3500.0"));
    EXPECT_EQ(w->Edit5->text(), shown.left(11) + "003");
    EXPECT_FALSE(ReceiptEditMode);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(ReceiptWindowTest, NoNumberIsHandedOutTwiceAtTheDaysLastSerial)
{
    const QString stem = QStringLiteral("CW") + QDate::currentDate().toString("yyMMdd") + "007";
    // Serial 998 is stored directly, so that the next window gets 999, the last one three digits
    // can hold. The window has to be opened again because its number is chosen on opening.
    p.exec("insert into jx_fyb(djh,zje,sfzh,sfbk) values(:d,1,'x','否')", {{"d", stem + "998"}});
    w.reset(PrepareFeeReceiptWindow(nullptr));
    showActive(w.get());
    ASSERT_EQ(w->Edit5->text(), stem + "999");

    // the last number of the day: saved, and the operator is told none is left
    fillValid();
    w->spSkinButton2->click();
    // The print question and one combined message: success on its first line, the notice that the
    // day's numbers are used up below it.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages()[1].startsWith(QStringLiteral("新增保存成功！\n今日该操作员的单据号已用完")));
    EXPECT_EQ(p.scalar("select zje from jx_fyb where djh=:d", {{"d", stem + "999"}}), "3500");
    EXPECT_TRUE(w->Edit5->text().isEmpty());

    // the next save is refused and replaces nothing
    Msg::log().clear();
    fillValid();
    // The changed price makes this receipt 1 × 1 + 2 × 250 = 501. Had the refused save replaced
    // receipt 999, its total would no longer read 3500.
    field("Edit20")->setText(QStringLiteral("1"));
    w->spSkinButton2->click();
    EXPECT_EQ(messages(), (QStringList{"单据编号不能为空，今日已没有可用的单据编号！"}));
    EXPECT_EQ(p.count("jx_fyb"), 2);
    EXPECT_EQ(p.scalar("select zje from jx_fyb where djh=:d", {{"d", stem + "999"}}), "3500");
    // An empty number must not be stored as if it were a number.
    EXPECT_EQ(p.scalar("select count(*) from jx_fyb where djh=''"), "0");

    // opened once the day is used up: an empty number and the reason
    Msg::log().clear();
    std::unique_ptr<TFormxysfgl> late(PrepareFeeReceiptWindow(nullptr));
    EXPECT_TRUE(late->Edit5->text().isEmpty());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("今日该操作员的单据号已用完")));
}

// Two barriers are tested: the field's validator, which stops a paste, and the save, which checks
// the text again when it got past the validator. The save reports the line, the column and the
// text exactly as it stands in the field.
TEST_F(ReceiptWindowTest, RefusedTypedAndPastedAmountsWriteNothing)
{
    fillValid();
    // a pasted "1e3" or "-" sign never reaches the total field's text
    QApplication::clipboard()->setText(QStringLiteral("1e3"));
    w->Edit46->clear();
    w->Edit46->setFocus();
    w->Edit46->paste();
    EXPECT_TRUE(w->Edit46->text().isEmpty());

    struct Case {
        const char *field, *text;
        QString message;
    };
    const Case cases[] = {
        {"Edit19", "1,5", QStringLiteral("第1行的数量：“1,5”不是有效的数字！")},
        {"Edit26", "2.5e2", QStringLiteral("第2行的单价：“2.5e2”不是有效的数字！")},
    };
    for (const Case &c : cases) {
        fillValid();
        Msg::log().clear();
        field(c.field)->setText(QString::fromLatin1(c.text)); // as if typed past the validator
        w->spSkinButton2->click();
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(w->focusWidget(), field(c.field));
    }
    // Counts cannot be negative, so a sum of 0 proves that each of the three tables is empty.
    EXPECT_EQ(p.count("jx_fyb") + p.count("jx_fymxb") + p.count("xjx_xyb"), 0);
}

TEST_F(ReceiptWindowTest, ModifyReplacesAndCloses)
{
    fillValid();
    w->spSkinButton2->click();
    const QString number = p.scalar("select djh from jx_fyb");
    // The save has also created the student's record. Changing it here shows that a loaded receipt
    // takes address, sex and class type from that record, and the class price 4850.5 with them.
    p.exec("update xjx_xyb set jtaddr='长沙', xb='女', bjmc='VIP班'");

    TFormxysfgl edit;
    // The window is shown before the receipt is loaded, because a showing clears ReceiptEditMode;
    // showing it afterwards would turn the modification back into a new receipt.
    edit.show();
    EXPECT_FALSE(ReceiptEditMode);
    ASSERT_TRUE(edit.loadStoredReceipt(number));
    EXPECT_EQ(edit.Edit5->text(), number);
    EXPECT_EQ(edit.Edit43->text(), QStringLiteral("长沙"));
    EXPECT_EQ(edit.ComboBox4->currentText(), QStringLiteral("女"));
    EXPECT_EQ(edit.Edit42->text(), QStringLiteral("4850.5"));
    EXPECT_EQ(edit.findChild<QLineEdit *>("Edit27")->text(), "500");
    EXPECT_EQ(edit.Edit46->text(), "3500");
    // The second line becomes 4 × 250 = 1000, so with the 3000 of the first the total is 4000. It
    // has to replace both the stored total and the amount in the student's record, not be added to
    // them.
    edit.findChild<QLineEdit *>("Edit25")->setText("4");
    Msg::log().clear();
    edit.spSkinButton2->click();
    EXPECT_EQ(messages(), (QStringList{"您确定要打印收款收据吗？", "修改成功！"}));
    EXPECT_TRUE(ReceiptEditMode);
    EXPECT_EQ(edit.result(), int(QDialog::Accepted));
    EXPECT_EQ(p.count("jx_fyb"), 1);
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "4000");
    EXPECT_EQ(p.scalar("select yfkje from xjx_xyb"), "4000");

    edit.show(); // a new showing clears the mode
    EXPECT_FALSE(ReceiptEditMode);
}

TEST_F(ReceiptWindowTest, PrintAfterSaveFillsTheBuffersWithTheIdNumber)
{
    // As there is no template in this directory, the test looks at the buffer tables: tb_khb holds
    // one row for the receipt and tb_mxb one row for each filled line.
    QDir(p.dir()).mkpath("report");
    fillValid();
    answerYes = true;
    w->spSkinButton2->click();
    ASSERT_GE(messages().size(), 2);
    EXPECT_EQ(messages().first(), QStringLiteral("您确定要打印收款收据吗？"));
    EXPECT_EQ(messages().last(), QStringLiteral("新增保存成功！")); // saved, whatever the printer said
    EXPECT_EQ(p.count("tb_khb"), 1);
    EXPECT_EQ(p.count("tb_mxb"), 2);
    EXPECT_EQ(p.scalar("select skfs from tb_khb"), kId);
    // The buffer keeps the total twice, as digits with two decimals and written out in Chinese
    // capital numerals.
    EXPECT_EQ(p.scalar("select zje || zjedx from tb_khb"), QStringLiteral("3500.00叁仟伍佰元整"));
}

// Typing and pasting are judged differently. Keys are checked one by one, so the minus sign of -5
// is dropped and the 5 stays, and 2.675 stops at 2.67. A pasted text is checked as a whole and
// rejected as a whole, which leaves the field empty.
TEST_F(ReceiptWindowTest, NoMinusSignInQuantityOrPriceTypedOrPasted)
{
    struct Case {
        const char *edit; // line 1: Edit19 数量, Edit20 单价; Edit46 合计金额
        bool pasted;
        QString text;
        QString kept;
    } cases[] = {
        {"Edit19", false, "-5", "5"},       {"Edit19", true, "-5", ""},      {"Edit20", false, "-5", "5"},
        {"Edit20", true, "-5", ""},         {"Edit20", false, "2.675", "2.67"}, {"Edit20", true, "2.675", ""},
        {"Edit20", false, "1200.5", "1200.5"}, {"Edit19", false, "1.5", "1.5"},
        {"Edit46", false, "-500", "500"}, {"Edit46", true, "-500", ""},
    };
    for (const Case &c : cases) {
        QLineEdit *e = field(c.edit);
        e->clear();
        e->setFocus();
        if (c.pasted) {
            QApplication::clipboard()->setText(c.text);
            e->paste();
        } else {
            QTest::keyClicks(e, c.text);
        }
        EXPECT_EQ(e->text(), c.kept) << c.edit << (c.pasted ? " pasted " : " typed ") << c.text.toStdString();
    }
}

// Each amount has to lie between 0 and 999999.99, both for a line and for the total. Values are
// put in with setText, which the validators do not stop, so these cases reach the checks made by
// the save.
TEST_F(ReceiptWindowTest, AmountsTheReceiptCannotPrintAreRefusedAtSave)
{
    struct Case {
        const char *what;
        std::function<void()> enter;
        QString message; // empty: saved
    } cases[] = {
        {"a line of a million", [&] { field("Edit20")->setText("1000000"); }, "第1行的金额超出收据能打印的范围（0至999999.99）！"},
        {"the second line too large",
         [&] {
             // 3 × 400000 = 1200000, too large although neither factor is.
             field("Edit25")->setText("3");
             field("Edit26")->setText("400000");
         },
         "第2行的金额超出收据能打印的范围（0至999999.99）！"},
        {"a negative price set from outside", [&] { field("Edit26")->setText("-5"); }, "第2行的单价：“-5”不是有效的数字！"},
        {"a negative quantity set from outside", [&] { field("Edit19")->setText("-1"); }, "第1行的数量：“-1”不是有效的数字！"},
        {"a price of three decimals set from outside", [&] { field("Edit20")->setText("2.675"); },
         "第1行的单价：“2.675”不是有效的数字！"},
        // a typed total counts on a receipt without lines
        {"a negative total typed over",
         [&] {
             // The reset empties the two lines that fillValid has just entered but keeps name and
             // ID number. Without lines the typed total counts; with lines their sum would replace
             // it.
             w->ini->click();
             w->Edit46->setText("-500");
         },
         "合计金额超出收据能打印的范围（0至999999.99）！"},
        {"a total of a million typed over",
         [&] {
             w->ini->click();
             w->Edit46->setText("1000000");
         },
         "合计金额超出收据能打印的范围（0至999999.99）！"},
        {"lines summing past the paper",
         [&] {
             // Each line fits by itself, but 999999 + 2 × 250 = 1000499 does not, so the total
             // needs its own check.
             field("Edit20")->setText("999999");
             field("Edit26")->setText("250");
         },
         "合计金额超出收据能打印的范围（0至999999.99）！"},
        {"the largest amount the paper holds",
         [&] {
             // 999499.99 + 2 × 250 = 999999.99, exactly the upper limit, which is still allowed.
             field("Edit20")->setText("999499.99");
             field("Edit26")->setText("250");
         },
         ""},
    };
    // The reset clears what the last case left in lines and total. The case that saves stands last
    // in the list, because the others expect empty tables.
    for (const Case &c : cases) {
        w->ini->click();
        fillValid();
        c.enter();
        Msg::log().clear();
        w->spSkinButton2->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages().last(), QStringLiteral("新增保存成功！")) << c.what;
            EXPECT_EQ(p.scalar("select zje from jx_fyb"), "999999.99") << c.what;
        } else {
            EXPECT_EQ(messages(), QStringList{c.message}) << c.what;
            EXPECT_EQ(p.count("jx_fyb"), 0) << c.what;
            EXPECT_EQ(p.count("jx_fymxb"), 0) << c.what;
            EXPECT_EQ(p.count("xjx_xyb"), 0) << c.what; // no student with a negative tuition
        }
    }
}

TEST_F(ReceiptWindowTest, AnAmountOutOfRangeIsToldAtOnceAndBlocksTheSave)
{
    fillValid(); // 1 × 3000 and 2 × 250
    QLineEdit *qty = field("Edit19");
    // 100000000 × 3000 is far out of range, yet the quantity itself is a valid number, so the
    // validator lets it in and the range check has to catch it.
    QApplication::clipboard()->setText(QStringLiteral("100000000"));
    qty->setFocus();
    qty->selectAll();
    qty->paste();
    ASSERT_EQ(qty->text(), "100000000");
    EXPECT_EQ(messages(), QStringList{"第1行的金额超出收据能打印的范围（0至999999.99）！"});
    EXPECT_TRUE(field("Edit21")->text().isEmpty()); // no stale 3000 on the screen
    // the later lines and the total still follow, and the line is told once
    QLineEdit *price2 = field("Edit26");
    price2->clear();
    price2->setFocus();
    // Every key recalculates: 2 × 5, then 2 × 50 = 100. The total is 100 as well, since a line out
    // of range adds nothing to it.
    QTest::keyClicks(price2, "50");
    // The line changes from one value out of range to another. The operator has been told already,
    // so the number of messages stays at 1.
    qty->setText("1000000000");
    EXPECT_EQ(field("Edit27")->text(), "100");
    EXPECT_EQ(w->Edit46->text(), "100");
    EXPECT_EQ(messages().size(), 1);

    Msg::log().clear();
    w->spSkinButton2->click();
    EXPECT_EQ(messages(), QStringList{"第1行的金额超出收据能打印的范围（0至999999.99）！"});
    EXPECT_EQ(w->focusWidget(), qty);
    EXPECT_EQ(p.count("jx_fyb") + p.count("jx_fymxb") + p.count("xjx_xyb"), 0);

    // Once the line is back in range its amount returns, and the total becomes 3000 + 100 = 3100.
    qty->setText("1");
    EXPECT_EQ(field("Edit21")->text(), "3000");
    EXPECT_EQ(w->Edit46->text(), "3100");
    Msg::log().clear();
    w->spSkinButton2->click();
    EXPECT_EQ(messages().last(), QStringLiteral("新增保存成功！"));
    // The lines are joined in the order of iid, so this compares their order as well as quantity,
    // price and amount.
    EXPECT_EQ(p.scalar("select group_concat(x, ',') from (select sl||'x'||dj||'='||je as x from jx_fymxb order by iid)"),
              "1.0x3000.0=3000.0,2.0x50.0=100.0");
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "3100");

    // a line back in range and out again is told again
    field("Edit19")->setText("1");
    field("Edit20")->setText("3000");
    Msg::log().clear();
    // Telling a line once lasts only while it stays out of range. The 3000 set just before brought
    // it back in, so 1 × 3000000 is reported again.
    field("Edit20")->setText("3000000");
    EXPECT_EQ(messages(), QStringList{"第1行的金额超出收据能打印的范围（0至999999.99）！"});
}

TEST_F(ReceiptWindowTest, TheOperatorSeesTheTotalOfTheLinesBeforeAnythingPrints)
{
    installTemplate();
    fillValid(); // lines of 3000 and 500
    // A total that contradicts the lines. Before anything is printed or saved it is replaced by
    // their sum, 3000 + 500 = 3500, in the field as well as in the buffer.
    w->Edit46->setText("200");
    whenModal([](QWidget *d) { d->close(); });
    w->sp3->click();
    EXPECT_EQ(p.scalar("select zje || zjedx from tb_khb"), QStringLiteral("3500.00叁仟伍佰元整"));
    EXPECT_EQ(w->Edit46->text(), "3500");

    QFile::remove(p.file("report/bzdja4.rmf")); // the print after the save only fills the buffers
    // Emptied so that the row read below can only come from the print after the save, not from the
    // preview above.
    p.exec("delete from tb_khb");
    w->Edit46->setText("200");
    // The corrected total has to be on the screen while the print question is open, not just in
    // the stored row.
    EXPECT_EQ(saveSeeing(w->Edit46, true), "3500");
    EXPECT_EQ(p.scalar("select zje from jx_fyb"), "3500");
    EXPECT_EQ(p.scalar("select zje || zjedx from tb_khb"), QStringLiteral("3500.00叁仟伍佰元整"));
    EXPECT_DOUBLE_EQ(p.scalar("select yfkje from xjx_xyb").toDouble(), 3500);
}

TEST_F(ReceiptWindowTest, EnterNeverBooksTheReceiptToAnotherStudent)
{
    // a homonym is registered; the operator types the ID number of his own 张三
    p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,bkcx,lxdh,bjmc) "
           "values('张三','zs','110101198001010011','B2','13999999999','VIP班')");
    const QString typedId = QStringLiteral("510101199101010099");
    fillValid();
    w->Edit4->setText(typedId);
    w->Edit41->setText("13800000000");
    w->ComboBox31->setEditText(QStringLiteral("普通班"));

    QVector<QWidget *> fields;
    // Buttons are left out, because Enter on one of them may click it, and the loop is about entry
    // fields.
    for (QWidget *c : FormKit::readingOrder(w.get()))
        if (!qobject_cast<QPushButton *>(c))
            fields << c;
    ASSERT_GE(fields.size(), 40);
    // Pressing Enter in any entry field must leave ID number, phone, class type and car type as
    // the operator typed them. Only the name field starts a look-up; it finds the student of the
    // same name and asks, and the fixture answers No.
    for (QWidget *f : fields) {
        Msg::log().clear();
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return);
        const QString name = f->objectName();
        EXPECT_EQ(w->Edit4->text(), typedId) << name.toStdString();
        EXPECT_EQ(w->Edit41->text(), "13800000000") << name.toStdString();
        EXPECT_EQ(w->ComboBox31->currentText(), QStringLiteral("普通班")) << name.toStdString();
        EXPECT_EQ(w->ComboBox1->currentText(), "C1") << name.toStdString();
        if (f == w->Edit3) {
            // the look-up runs here, and asks before it takes another student
            ASSERT_EQ(messages().size(), 1);
            EXPECT_TRUE(messages()[0].contains("110101198001010011")) << messages()[0].toStdString();
            // No is the default button, so one more Enter out of habit does not swap the student.
            EXPECT_TRUE(Msg::log()[0].defaultNo);
        } else {
            EXPECT_TRUE(messages().isEmpty()) << name.toStdString() << ": " << messages().join("/").toStdString();
        }
    }
    EXPECT_EQ(p.count("jx_fyb"), 0);

    // Enter moves on as in the other entry dialogs
    const struct {
        QWidget *from, *to;
    } moves[] = {{w->Edit1, w->Edit2}, {w->Edit2, w->Edit3}, {w->Edit4, w->ComboBox4},
                 {field("Edit20"), field("Edit22")}, {w->Edit46, w->spSkinButton2}};
    // Enter in the total field ends on the save button without pressing it, which is why the
    // receipt count is checked once more after the loop.
    for (const auto &m : moves) {
        m.from->setFocus();
        QTest::keyClick(m.from, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), m.to) << m.from->objectName().toStdString();
    }
    EXPECT_EQ(p.count("jx_fyb"), 0);

    // asked and answered Yes, the look-up takes the registered student
    answerYes = true;
    w->Edit3->setFocus();
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("110101198001010011"));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("B2"));
}

// An ID number found by a look-up may be replaced by the next look-up without a question, but a
// typed one may not. The test types the very number the previous look-up had found, so remembering
// that old number after the save would wrongly count the typed one as looked up.
TEST_F(ReceiptWindowTest, AnIdTypedAfterALookUpIsTheOperatorsOwn)
{
    const QString a = QStringLiteral("110101198001010011");
    p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,bkcx) values('张三','zs',:s,'C1')", {{"s", a}});
    // the last receipt's student came from a look-up
    w->Edit3->setText(QStringLiteral("张三"));
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    ASSERT_EQ(w->Edit4->text(), a);
    w->ComboBox2->setCurrentIndex(0);
    field("Edit17")->setText(QStringLiteral("培训费"));
    field("Edit19")->setText("1");
    field("Edit20")->setText("100");
    w->spSkinButton2->click();
    ASSERT_EQ(p.count("jx_fyb"), 1);
    ASSERT_TRUE(w->Edit4->text().isEmpty());

    // the next one: the operator types the same ID number himself, then looks
    // up a name that finds someone else
    p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,bkcx) values('张三丰','zsf','110101198001010022','B2')");
    w->Edit4->setFocus();
    // Sent as key strokes, so that the ID number reaches the window as the operator's own input.
    QTest::keyClicks(w->Edit4, a);
    w->Edit3->setText(QStringLiteral("张三丰"));
    Msg::log().clear();
    QTest::keyClick(w->Edit3, Qt::Key_Return);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(Msg::log()[0].yesNo && Msg::log()[0].defaultNo);
    EXPECT_EQ(w->Edit4->text(), a);
    // 否 keeps the ID, and the ID is a registered student's: the receipt is his,
    // filled as a look-up of him fills it, and it saves
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("张三"));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("C1"));
    field("Edit17")->setText(QStringLiteral("培训费"));
    field("Edit19")->setText("1");
    field("Edit20")->setText("100");
    Msg::log().clear();
    w->spSkinButton2->click();
    EXPECT_FALSE(messages().contains(QStringLiteral("报考车型不能为空！"))) << messages().join("/").toStdString();
    // Two receipts belong to this student now, the one saved after the first look-up and the one
    // whose ID number was typed.
    EXPECT_EQ(p.scalar("select count(*) from jx_fyb where sfzh=:s and sqr='张三'", {{"s", a}}), "2");
}

TEST_F(ReceiptWindowTest, TabPassesTheReadOnlyFieldsOnItsWayToSave)
{
    const QVector<QWidget *> readOnly{w->Edit5, w->Edit42, field("Edit21"), field("Edit27"), field("Edit33"),
                                      field("Edit39"), field("Edit91"), field("Edit97")};
    for (QWidget *f : readOnly)
        ASSERT_TRUE(qobject_cast<QLineEdit *>(f)->isReadOnly()) << f->objectName().toStdString();
    int tabs = 0, fields = 0;
    w->Edit1->setFocus();
    QStringList passed;
    // The limit of 80 ends the loop if Tab never reaches the save button; the check after it then
    // fails and lists the fields passed.
    while (QApplication::focusWidget() != w->spSkinButton2 && tabs < 80) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ++tabs;
        QWidget *now = QApplication::focusWidget();
        passed << now->objectName();
        EXPECT_FALSE(readOnly.contains(now)) << now->objectName().toStdString();
        // Buttons may lie on the way, but they are not counted among the entry fields.
        fields += qobject_cast<QPushButton *>(now) ? 0 : 1;
    }
    EXPECT_EQ(QApplication::focusWidget(), w->spSkinButton2) << passed.join(' ').toStdString();
    // from 单据日期: the other 40 fields the operator types into, then 保存
    EXPECT_EQ(fields, 40) << passed.join(' ').toStdString();
    // the mouse still reaches a read-only field, to copy what it holds
    QTest::mouseClick(w->Edit5, Qt::LeftButton);
    EXPECT_TRUE(w->Edit5->hasFocus());
}

TEST_F(ReceiptWindowTest, StudentNameAndIdTrimmedThenChecked)
{
    // Surrounding blanks are removed before the checks, the ideographic space U+3000 included. A
    // 17-digit ID number with one blank has 18 characters but is still refused, so the length is
    // measured on the trimmed text.
    struct Case {
        QString name, id;
        QString message; // empty: saved as the trimmed texts
    } cases[] = {
        {" 张三 ", "110101199001011234 ", ""},
        {QStringLiteral("\u3000张三\u3000"), " 110101199001011234", ""},
        {"张三", "11010119900101123 ", "身份证号长度应为15位或18位！"},
        {"张三", " 11010119900101123", "身份证号长度应为15位或18位！"},
        {"  ", kId, "学员姓名不能为空！"},
        {"张三", "   ", "身份证号不能为空！"},
    };
    for (const Case &c : cases) {
        // The first two cases save, so the tables are emptied each time to keep the single-row
        // reads and the zero count valid.
        p.exec("delete from jx_fyb");
        p.exec("delete from jx_fymxb");
        p.exec("delete from xjx_xyb");
        w->ini->click();
        fillValid();
        w->Edit3->setText(c.name);
        w->Edit4->setText(c.id);
        Msg::log().clear();
        w->spSkinButton2->click();
        if (c.message.isEmpty()) {
            EXPECT_EQ(messages().last(), QStringLiteral("新增保存成功！")) << c.name.toStdString();
            EXPECT_EQ(p.scalar("select sqr||'|'||sfzh from jx_fyb"), QStringLiteral("张三|") + kId);
            // The new student's record also gets the initials of the name, zs for 张三, by which the
            // look-up can find him.
            EXPECT_EQ(p.scalar("select xyxm||'|'||sfzh||'|'||pyzjh from xjx_xyb"), QStringLiteral("张三|") + kId + "|zs");
            EXPECT_EQ(p.scalar("select count(*) from jx_fymxb where xyxm='张三' and sfzh=:id", {{"id", kId}}), "2");
        } else {
            EXPECT_EQ(messages(), QStringList{c.message}) << c.name.toStdString() << "/" << c.id.toStdString();
            EXPECT_EQ(p.count("jx_fyb"), 0);
        }
    }
}

TEST_F(ReceiptWindowTest, PaperRoundsPriceQuantityAndAmountAlike)
{
    // stored lines of older receipts, printed from a modify's preview
    installTemplate();
    struct Case {
        double sl, dj, je, zje;
        QString printed; // sl|dj|je
    } cases[] = {
        {1, 2.675, 2.68, 2.68, "1.00|2.68|2.68"},
        {1, 1.005, 1.01, 1.01, "1.00|1.01|1.01"},
        {2.675, 2, 5.35, 5.35, "2.68|2.00|5.35"},
        {0.5, 5.35, 2.675, 2.68, "0.50|5.35|2.68"},
        {3, 0.125, 0.375, 0.38, "3.00|0.13|0.38"},
    };
    for (const Case &c : cases) {
        p.exec("delete from jx_fyb");
        p.exec("delete from jx_fymxb");
        // Stored directly by SQL, because the window refuses a price with three decimals. The
        // receipt total is given already rounded, as in 0.38 for the line amount 0.375.
        p.exec("insert into jx_fyb(djh,djrq,sqr,sfzh,bkcx,sfbk,zje,jsr,fybz,sfzf) "
               "values('CW250301007001','2025-03-01','张三',:id,'C1','否',:je,'qmr','收入','否')",
               {{"id", kId}, {"je", c.zje}});
        p.exec("insert into jx_fymxb(djh,xyxm,mc,dw,sl,dj,je,drq,sfzf) "
               "values('CW250301007001','张三','资料费','本',:sl,:dj,:je,'2025-03-01','否')",
               {{"sl", c.sl}, {"dj", c.dj}, {"je", c.je}});
        TFormxysfgl edit;
        edit.show();
        ASSERT_TRUE(edit.loadStoredReceipt("CW250301007001"));
        // Set up anew in every pass, since each preview opens a dialog that has to be closed
        // before the click returns.
        whenModal([](QWidget *d) { d->close(); });
        Msg::log().clear();
        edit.sp3->click();
        EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();
        EXPECT_EQ(p.scalar("select sl||'|'||dj||'|'||je from tb_mxb"), c.printed) << c.dj;
    }
}

TEST_F(ReceiptWindowTest, DatePickerAndDesigner)
{
    // Emptied first, so that the date found afterwards must come from the picker. Accepting it
    // without choosing a day gives today, moves the focus to the next field and hides the button.
    w->Edit1->clear();
    whenModal([](QWidget *d) { static_cast<QDialog *>(d)->accept(); });
    w->BitBtn1->click();
    EXPECT_EQ(w->Edit1->text(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(w->focusWidget(), w->Edit2);
    EXPECT_FALSE(w->BitBtn1->isVisible());

    installTemplate();
    QString opened;
    whenModal([&](QWidget *d) {
        opened = d->metaObject()->className();
        d->close();
    });
    w->sp4->click();
    EXPECT_EQ(opened, QStringLiteral("report::ReportDesigner"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();
}

TEST_F(ReceiptWindowTest, PreviewChecksAndFillsTheBuffers)
{
    w->Edit46->clear();
    fillValid();
    // The lines are filled, but an emptied total still refuses the preview and leaves the buffer
    // untouched. This differs from a wrong total, which is replaced by the sum of the lines.
    w->Edit46->clear();
    w->sp3->click();
    EXPECT_EQ(messages(), QStringList{"收费金额不能为空，请至少输入一项收费项目名称和金额！"});
    EXPECT_EQ(p.count("tb_khb"), 0);

    installTemplate();
    w->Edit46->setText("3500");
    Msg::log().clear();
    bool previewed = false;
    whenModal([&](QWidget *d) {
        previewed = true;
        d->close();
    });
    w->sp3->click();
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("/").toStdString();
    EXPECT_EQ(p.scalar("select skfs from tb_khb"), kId);
    EXPECT_EQ(field("Edit95")->text(), "0"); // the preview filled the empty fields
}

// The look-up has three outcomes: no match gives a message, a single match is taken directly, and
// several open a list to pick from. The query behind it has to be closed again after a match is
// taken.
TEST_F(ReceiptWindowTest, StudentLookUp)
{
    w->Edit3->setText(QStringLiteral("王"));
    w->BitBtn2->click();
    EXPECT_EQ(messages(), QStringList{"没有查询到您要的数据！"});

    auto student = [&](const char *name, const char *py, const char *id, const char *cls) {
        p.exec("insert into xjx_xyb(xyxm,pyzjh,sfzh,bkcx,lxdh,jtaddr,xb,bjmc) values(:n,:py,:id,'C2','135','长沙','女',:c)",
               {{"n", QString::fromUtf8(name)}, {"py", QString::fromUtf8(py)}, {"id", QString::fromUtf8(id)},
                {"c", QString::fromUtf8(cls)}});
    };
    student("王五", "ww", "430101199001010001", "VIP班");
    // The search also accepts the initials stored in pyzjh, and the field then shows the full
    // name.
    w->Edit3->setText(QStringLiteral("ww"));
    w->BitBtn2->click();
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("王五"));
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("430101199001010001"));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("C2"));
    EXPECT_EQ(w->Edit41->text(), QStringLiteral("135"));
    EXPECT_EQ(w->Edit43->text(), QStringLiteral("长沙"));
    EXPECT_EQ(w->ComboBox4->currentText(), QStringLiteral("女"));
    EXPECT_EQ(w->Edit42->text(), QStringLiteral("4850.5"));
    EXPECT_FALSE(dbhouse->qdcxy.isOpen());

    // Several: the pick list; the empty name lists everybody.
    student("赵六", "zl", "430101199001010002", "普通班");
    w->Edit3->clear();
    QString caption;
    whenModal([&](QWidget *d) {
        caption = d->windowTitle();
        auto *list = qobject_cast<PickListDialog *>(d);
        ASSERT_NE(list, nullptr);
        // Rows count from 0, so this is the second student, 赵六. His class type brings the price
        // 2800, which shows that the 4850.5 of the student before was replaced.
        list->grid()->setCurrentRow(1);
        list->select();
    });
    w->BitBtn2->click();
    EXPECT_EQ(caption, QStringLiteral("学员信息查询")) << messages().join("/").toStdString();
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("赵六"));
    EXPECT_EQ(w->Edit42->text(), QStringLiteral("2800"));
    EXPECT_FALSE(dbhouse->qdcxy.isOpen());
}

TEST_F(ReceiptWindowTest, FeeItemPick)
{
    QLineEdit *name = field("Edit35"), *unit = field("Edit36"), *qty = field("Edit37"), *price = field("Edit38");
    // A name that is not in the price list is allowed: no message comes, the quantity is set to 1
    // and the focus goes to the unit, so that the operator can enter the rest by hand.
    name->setText(QStringLiteral("新项目"));
    w->findChild<QPushButton *>("BitBtn9")->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(qty->text(), "1");
    EXPECT_EQ(w->focusWidget(), unit);

    p.exec("insert into jx_fymcb(mc,pyzjh,dw,dj) values('培训费','pxf','期',2800.5)");
    // The beginning of the initials pxf is enough. Unlike the student look-up, the list opens here
    // even for a single match.
    name->setText(QStringLiteral("px"));
    QString caption;
    whenModal([&](QWidget *d) {
        caption = d->windowTitle();
        auto *list = qobject_cast<PickListDialog *>(d);
        ASSERT_NE(list, nullptr);
        list->select();
    });
    w->findChild<QPushButton *>("BitBtn9")->click();
    EXPECT_EQ(caption, QStringLiteral("商品信息"));
    EXPECT_EQ(name->text(), QStringLiteral("培训费"));
    EXPECT_EQ(unit->text(), QStringLiteral("期"));
    EXPECT_EQ(qty->text(), "1");
    EXPECT_EQ(price->text(), "2800.5");
    // The picked price and the quantity of 1 run through the same calculation as typed values, 1 ×
    // 2800.5.
    EXPECT_EQ(field("Edit39")->text(), "2800.5");
    EXPECT_FALSE(dbhouse->qdcsp.isOpen());
}

// The reset clears the lines, the phone and the class type with its price, while name and ID
// number stay.
TEST_F(ReceiptWindowTest, ResetEmptiesTheLinesAndKeepsTheHeader)
{
    fillValid();
    w->ComboBox31->setEditText(QStringLiteral("普通班"));
    EXPECT_EQ(w->Edit42->text(), "2800");
    w->Edit41->setText("135");
    w->ini->click();
    EXPECT_TRUE(field("Edit17")->text().isEmpty());
    EXPECT_TRUE(field("Edit26")->text().isEmpty());
    EXPECT_TRUE(w->Edit41->text().isEmpty());
    EXPECT_TRUE(w->Edit42->text().isEmpty());
    EXPECT_TRUE(w->ComboBox31->currentText().isEmpty());
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("张三"));
    EXPECT_EQ(w->Edit4->text(), kId);
    EXPECT_EQ(w->Edit46->text(), "0");
}

TEST_F(ReceiptWindowTest, TemplateRendersTheReceiptToPdf)
{
    installTemplate();

    fillValid();
    // The path from form to paper without the preview window: the form is read from the fields,
    // its values go to the buffer tables, and the report engine fetches them through the resolver
    // while it renders the template. The buffers therefore have to be filled before the export; a
    // value returned by fillBuffers means it did not succeed.
    ReceiptForm f = w->readForm();
    ASSERT_FALSE(ReceiptPrint::fillBuffers(*dbhouse, f, ReceiptPrint::Mode::Preview).has_value());
    report::ReportEngine e;
    e.setResolver(report::dbhouseResolver());
    ASSERT_TRUE(e.loadTemplate(report::templatePath("bzdja4"))) << e.errorText().toStdString();
    const QString pdf = p.file("receipt.pdf");
    ASSERT_TRUE(e.exportPdf(pdf)) << e.errorText().toStdString();
    QProcess text;
    // Needs the pdftotext program on the machine. The layout option keeps the columns of a row
    // side by side, which the patterns below depend on, and the dash sends the text to standard
    // output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(w->Edit5->text())) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("叁仟伍佰元整"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("培训费"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("3500.00"))) << out.toStdString();
    // The digit boxes of each line, 拾万 down to 分.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("3000\\.00\\s+3\\s+0\\s+0\\s+0\\s+0\\s+0\\s*$"),
                                                QRegularExpression::MultilineOption)))
        << out.toStdString();
    // The price 250.00 is followed by the digits of the line amount 500.00, one in each box: 5 0 0
    // 0 0. The boxes above the first digit stay blank, so no leading zeros appear.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("250\\.00\\s+5\\s+0\\s+0\\s+0\\s+0\\s*$"),
                                                QRegularExpression::MultilineOption)))
        << out.toStdString();
}

} // namespace
