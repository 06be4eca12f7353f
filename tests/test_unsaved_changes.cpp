// A typed change is never dropped unasked: the student editor's steps and
// 返回, and Escape or the close of every entry dialog, ask first when a field
// was changed; the default answer keeps the operator in the dialog. Only the
// save of the dialog's own record makes the fields count as saved.

#include "ModalHelper.h"
#include "StudentFixture.h"
#include "TestSupport.h"

#include "basedata/TFormxgmc.h"
#include "basedata/TFormxzcl2.h"
#include "basedata/TFormxzcx.h"
#include "basedata/TFormxzjl.h"
#include "basedata/TFormxzxtbm.h"
#include "core/DbGrid.h"
#include "core/EntryDialog.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/helpers/PickListDialog.h"
#include "core/helpers/TFormdwmcsz.h"
#include "fees/TFormqkdj.h"
#include "fees/TFormxzfy.h"
#include "fees/TFormxzhk.h"
#include "fees/TFormxysfgl.h"
#include "fees/TFormxzqcje.h"
#include "students/StudentEditorState.h"
#include "students/TFormbjtx.h"
#include "students/TFormxyzlx.h"
#include "students/TFormxzhgl.h"
#include "students/TFormxztk.h"
#include "students/TFormxzxyqk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Replaces the message boxes by a recorder: each box shown is appended to shown and answered with
// the current value of answer. A test sets answer before it acts and inspects shown afterwards;
// shown keeps growing until a test clears it.
class UnsavedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentOperatorCode = QStringLiteral("op1");
        Msg::setAnswerer([this](const Msg::Shown &s) {
            shown.append(s);
            return answer;
        });
    }
    // The answerer captures this, so it is removed before the fixture object goes away.
    void TearDown() override { Msg::setAnswerer(nullptr); }
    // Keeps the Yes/No boxes and leaves plain notices out, so a notice raised by a save does not
    // count as a question.
    QStringList questions() const
    {
        QStringList out;
        for (const Msg::Shown &s : shown)
            if (s.yesNo)
                out << s.title + QLatin1Char(':') + s.text;
        return out;
    }
    // The question is a Yes/No box titled 询问 whose default keeps the operator.
    void expectOneQuestion()
    {
        // Stops the helper before last() is called on an empty list; the calling test goes on. The
        // count covers the time since shown was last cleared, and the box examined is the latest
        // one, notices included, so the question must also be the last box shown.
        ASSERT_EQ(questions().size(), 1) << questions().join('/').toStdString();
        const Msg::Shown &q = shown.last();
        EXPECT_EQ(q.title, QStringLiteral("询问"));
        EXPECT_TRUE(q.defaultNo);
        EXPECT_EQ(q.text, QStringLiteral("录入的内容还没有保存，确定要放弃吗？"));
    }

    TempProgram p;
    QVector<Msg::Shown> shown;
    bool answer = false;
};

// ---- the student editor, opened from the register on the first of two students

enum class Leave { Previous, Next, Back, Escape };

struct EditorCase {
    const char *name;
    Leave how;
};

// Lets googletest print the parameter by its name in place of the raw bytes of the struct.
void PrintTo(const EditorCase &c, std::ostream *os) { *os << c.name; }

class EditorLeaveTest : public UnsavedTest, public ::testing::WithParamInterface<EditorCase> {
protected:
    void SetUp() override
    {
        UnsavedTest::SetUp();
        const QDate d = QDate::currentDate().addDays(-10);
        p.exec("insert into xjx_xyb(xyxm,sfzh,bmrq,xfje,lxdh) values('甲','110101199001011111',:d,3000,'1'),"
               "('乙','110101199001012222',:d,3000,'2')",
               {{"d", d}});
        // Built after the inserts so that both students can be in its list. Previous starts from
        // the second row because the first has nobody before it; the other ways out start from the
        // first.
        reg = new TFormxyzlx;
        reg->show();
        // on the second row, so that both steps have a student to go to... and one not
        reg->grid()->setCurrentRow(GetParam().how == Leave::Previous ? 1 : 0);
    }
    void TearDown() override
    {
        // The register goes first, while the answerer is still in place and the database still
        // exists.
        delete reg;
        UnsavedTest::TearDown();
    }
    static void leave(TFormxzxyqk *e, Leave how)
    {
        switch (how) {
        case Leave::Previous:
            QTest::mouseClick(e->findChild<QPushButton *>("BitBtn34"), Qt::LeftButton);
            break;
        case Leave::Next:
            QTest::mouseClick(e->findChild<QPushButton *>("BitBtn35"), Qt::LeftButton);
            break;
        case Leave::Back:
            QTest::mouseClick(e->findChild<QPushButton *>("BitBtn19"), Qt::LeftButton);
            break;
        case Leave::Escape:
            // The key is sent to a field, as when the operator is typing; a line edit does not use
            // Escape, so it travels up to the dialog.
            QTest::keyClick(e->findChild<QLineEdit *>("Edit2"), Qt::Key_Escape);
            break;
        }
    }
    // True for the two ways that leave the editor open on another student; the other two close it.
    bool steps() const { return GetParam().how == Leave::Previous || GetParam().how == Leave::Next; }

    TFormxyzlx *reg = nullptr;
};

// Leaves the editor twice in the same way, first answering no and then yes. The no must keep the
// same student and the typed address; the yes must move to the other student or close the editor,
// and in neither case may the address reach the table.
TEST_P(EditorLeaveTest, ATypedChangeAsksAndNoKeepsItInTheEditor)
{
    const Leave how = GetParam().how;
    QString idAfterNo, addressAfterNo, idAfterYes;
    // openAfterNo starts as false, the opposite of what is expected, so the test fails if the
    // callback did not run.
    bool openAfterNo = false, openAfterYes = true;
    // Registered before the click that opens the editor, because that click does not return until
    // the modal editor has closed. An ASSERT in here leaves the callback and not the test.
    whenModal([&](QWidget *d) {
        auto *e = qobject_cast<TFormxzxyqk *>(d);
        ASSERT_NE(e, nullptr);
        const QString id = e->findChild<QLineEdit *>("Edit4")->text();
        e->findChild<QLineEdit *>("Edit2")->setText("新地址");
        answer = false;
        leave(e, how);
        expectOneQuestion();
        openAfterNo = e->isVisible();
        idAfterNo = e->findChild<QLineEdit *>("Edit4")->text();
        addressAfterNo = e->findChild<QLineEdit *>("Edit2")->text();
        EXPECT_EQ(idAfterNo, id);

        answer = true;
        leave(e, how);
        openAfterYes = e->isVisible();
        idAfterYes = e->findChild<QLineEdit *>("Edit4")->text();
        // After a step the editor is still open and has to be closed here, or the opening click
        // would not return.
        if (e->isVisible())
            e->reject(); // stepped to the other student, nothing typed there
    });
    QTest::mouseClick(reg->findChild<QPushButton *>("spSkinButton4"), Qt::LeftButton);
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(addressAfterNo, "新地址");
    if (steps()) {
        EXPECT_TRUE(openAfterYes);
        EXPECT_NE(idAfterYes, idAfterNo);
    } else {
        EXPECT_FALSE(openAfterYes);
    }
    // nothing was stored
    EXPECT_EQ(p.scalar("select count(*) from xjx_xyb where jtaddr='新地址'"), "0");
}

TEST_P(EditorLeaveTest, NothingChangedLeavesWithoutAQuestion)
{
    const Leave how = GetParam().how;
    bool open = true;
    whenModal([&](QWidget *d) {
        auto *e = qobject_cast<TFormxzxyqk *>(d);
        ASSERT_NE(e, nullptr);
        leave(e, how);
        open = e->isVisible();
        if (open) {
            // the step loaded another student: that is clean too
            QTest::keyClick(e->findChild<QLineEdit *>("Edit2"), Qt::Key_Escape);
            open = e->isVisible();
        }
    });
    QTest::mouseClick(reg->findChild<QPushButton *>("spSkinButton4"), Qt::LeftButton);
    EXPECT_FALSE(open);
    EXPECT_TRUE(questions().isEmpty()) << questions().join('/').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, EditorLeaveTest,
                         ::testing::Values(EditorCase{"previous", Leave::Previous}, EditorCase{"next", Leave::Next},
                                           EditorCase{"back", Leave::Back}, EditorCase{"escape", Leave::Escape}),
                         [](const ::testing::TestParamInfo<EditorCase> &i) { return std::string(i.param.name); });

// shown is not cleared between the save and Escape, so the final check covers both: neither may
// raise a question.
TEST_F(UnsavedTest, NewStudentSavedThenEscapeDoesNotAsk)
{
    p.exec("insert into jx_bjb(bjmc,dj) values('普通班',3000)");
    TFormxzxyqk e;
    StudentEditMode = false;
    e.bitiniClick();
    e.show();
    e.setValues(fixture::student("110101199001013333"));
    e.setPhoto(fixture::smallPhoto());
    answer = true;
    QTest::mouseClick(e.findChild<QPushButton *>("BitBtn16"), Qt::LeftButton);
    // Without a stored row, the silent Escape below would say nothing about saved fields.
    ASSERT_EQ(p.scalar("select count(*) from xjx_xyb"), "1");
    // the next student's fields, untouched: Escape closes at once
    QTest::keyClick(e.findChild<QLineEdit *>("Edit2"), Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
    EXPECT_TRUE(questions().isEmpty()) << questions().join('/').toStdString();
}

// ---- every other entry dialog: a change typed into one of its fields

struct DialogCase {
    const char *name;
    // Called twice per test, because the untouched and the changed run use separate dialogs; the
    // test's unique_ptr owns the result.
    std::function<EntryDialog *()> make;
    const char *field; // a field the operator types into
};

void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.name; }

class EntryDialogTest : public UnsavedTest, public ::testing::WithParamInterface<DialogCase> {};

// Appends to what the field holds, so the text changes whether or not the dialog filled it in
// advance: an empty field becomes 7 and 10 becomes 107. A widget that is neither a line edit nor a
// plain text edit is left as it was, and the test then fails for want of a question.
void typeInto(QWidget *dialog, const char *name)
{
    QWidget *w = dialog->findChild<QWidget *>(QString::fromLatin1(name));
    ASSERT_NE(w, nullptr) << name;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(e->text() + QStringLiteral("7"));
    else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(m->toPlainText() + QStringLiteral("说明"));
}

TEST_P(EntryDialogTest, EscapeAndCloseAskOnlyWhenAFieldChanged)
{
    std::unique_ptr<EntryDialog> d(GetParam().make());
    d->show();
    QApplication::processEvents();

    // untouched: Escape closes without a question
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(questions().isEmpty()) << questions().join('/').toStdString();

    d.reset(GetParam().make());
    d->show();
    QApplication::processEvents();
    typeInto(d.get(), GetParam().field);
    answer = false;
    QTest::keyClick(d.get(), Qt::Key_Escape);
    expectOneQuestion();
    EXPECT_TRUE(d->isVisible());
    // the close button asks as well
    d->close();
    EXPECT_TRUE(d->isVisible());
    // Escape and close have each asked once, and shown was not cleared between them.
    EXPECT_EQ(questions().size(), 2);

    answer = true;
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
}

// The name function feeds the test names, where googletest allows letters, digits and underscores
// and wants no duplicates; hence spellings such as systemCode.
INSTANTIATE_TEST_SUITE_P(
    EveryEntryDialog, EntryDialogTest,
    ::testing::Values(DialogCase{"vehicle", [] { return new TFormxzcl2; }, "clmc"},
                      DialogCase{"coach", [] { return new TFormxzjl; }, "Edit2"},
                      DialogCase{"systemCode", [] { return new TFormxzxtbm; }, "Edit1"},
                      DialogCase{"learnerVehicleType", [] { return new TFormxzcx; }, "Edit1"},
                      DialogCase{"feeItem", [] { return new TFormxgmc; }, "Edit1"},
                      DialogCase{"arrears", [] { return new TFormqkdj; }, "Edit3"},
                      DialogCase{"repayment", [] { return new TFormxzhk; }, "Edit11"},
                      DialogCase{"expense", [] { return new TFormxzfy; }, "Edit6"},
                      DialogCase{"openingBalance", [] { return new TFormxzqcje; }, "Edit2"},
                      DialogCase{"dropOut", [] { return new TFormbjtx; }, "Memo1"},
                      DialogCase{"passRate", [] { return new TFormxzhgl; }, "Edit1"},
                      DialogCase{"refund", [] { return new TFormxztk; }, "Edit4"}),
    [](const ::testing::TestParamInfo<DialogCase> &i) { return std::string(i.param.name); });

// ---- a print, a preview, a print buffer, a pick list's delete or another
// window's save writes to the database but stores nothing typed here

struct NotASaveCase {
    const char *name;
    std::function<EntryDialog *(TempProgram &)> open; // shown, with a change typed
    std::function<void(EntryDialog *)> write;         // the write that is no save of the dialog's record
    // Must not be 0 after write has run, while stored, where given, must still be 0: together the
    // two counts show that the database was written but the typed record was not saved.
    const char *written;                              // counts what that write left
    const char *back;                                 // the dialog's 返回
    // nullptr where the case has no such count; the check is then skipped.
    const char *stored;                               // counts the typed record, which stays unstored
};

void PrintTo(const NotASaveCase &c, std::ostream *os) { *os << c.name; }

class NotASaveTest : public UnsavedTest, public ::testing::WithParamInterface<NotASaveCase> {};

TEST_P(NotASaveTest, TheTypedChangeIsStillAskedFor)
{
    const NotASaveCase &c = GetParam();
    std::unique_ptr<EntryDialog> d(c.open(p));
    QApplication::processEvents();
    // Yes lets the action pass its own questions, such as whether to print; they are cleared from
    // shown before the ways out are tried.
    answer = true;
    c.write(d.get());
    // Proves that the action wrote something; otherwise a question afterwards would not show that
    // a foreign write leaves the change unsaved.
    ASSERT_NE(p.scalar(c.written), "0") << c.written;
    ASSERT_TRUE(d->isVisible());

    shown.clear();
    answer = false;
    QTest::keyClick(d.get(), Qt::Key_Escape);
    expectOneQuestion();
    EXPECT_TRUE(d->isVisible());
    shown.clear();
    QTest::mouseClick(d->findChild<QPushButton *>(QString::fromLatin1(c.back)), Qt::LeftButton);
    expectOneQuestion();
    EXPECT_TRUE(d->isVisible());
    if (c.stored)
        EXPECT_EQ(p.scalar(c.stored), "0");
}

// Used for the receipt opened directly and for the one the student editor hands off to, so both
// hold the same name, number and fee line.
void fillReceipt(TFormxysfgl *w)
{
    w->Edit3->setText(QStringLiteral("张三"));
    w->Edit4->setText(QStringLiteral("110101199001014444"));
    w->ComboBox1->setEditText(QStringLiteral("C1"));
    w->ComboBox2->setCurrentIndex(0);
    w->findChild<QLineEdit *>("Edit17")->setText(QStringLiteral("培训费"));
    w->findChild<QLineEdit *>("Edit19")->setText(QStringLiteral("1"));
    w->findChild<QLineEdit *>("Edit20")->setText(QStringLiteral("3000"));
}

TFormxysfgl *typedReceipt(TempProgram &p)
{
    // EXPECT and not ASSERT, since ASSERT needs a function returning void.
    EXPECT_TRUE(InstallReportTemplate(p, QStringLiteral("bzdja4.rmf")));
    CurrentOperatorId = QStringLiteral("007");
    TFormxysfgl *w = PrepareFeeReceiptWindow(nullptr);
    w->show();
    QApplication::processEvents();
    // Filled in after the window was prepared and shown, so that the values count as changes and
    // not as its opening state. The caller owns the window, which has no parent.
    fillReceipt(w);
    return w;
}

TFormxzxyqk *typedNewStudent(TempProgram &)
{
    auto *e = new TFormxzxyqk;
    StudentEditMode = false;
    e->bitiniClick();
    e->show();
    QApplication::processEvents();
    // The distinct address set below marks this record: the hand-off case searches for it to see
    // whether the editor's student was stored.
    StudentRecord::Values v = fixture::student("110101199001015555");
    v.set("jtaddr", QStringLiteral("新地址"));
    e->setValues(v);
    return e;
}

// Clicks the dialog's preview button and closes the preview it opens.
std::function<void(EntryDialog *)> previewBy(const char *button)
{
    // Captures the pointer, not the characters, which is enough because the callers pass string
    // literals. The closing callback is registered before the click, since the click waits for the
    // preview.
    return [button](EntryDialog *d) {
        whenModal([](QWidget *preview) { preview->close(); });
        QTest::mouseClick(d->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
    };
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfWrite, NotASaveTest,
    ::testing::Values(
        NotASaveCase{"receiptPreview", [](TempProgram &p) -> EntryDialog * { return typedReceipt(p); },
                     previewBy("sp3"),
                     "select count(*) from tb_khb", "spSkinButton1", "select count(*) from jx_fyb"},
        NotASaveCase{"dropOutPreview",
                     [](TempProgram &) -> EntryDialog * {
                         auto *d = new TFormbjtx;
                         d->BitBtn1Click();
                         d->show();
                         QApplication::processEvents();
                         d->Edit1->setText(QStringLiteral("王五"));
                         d->Edit2->setText(QStringLiteral("430101199001010001"));
                         d->Edit5->setText(QStringLiteral("500"));
                         d->Memo1->setPlainText(QStringLiteral("搬家"));
                         return d;
                     },
                     previewBy("BitBtn6"),
                     "select count(*) from x_txbdy", "BitBtn3", "select count(*) from x_txb"},
        NotASaveCase{"expensePrintBuffer",
                     [](TempProgram &) -> EntryDialog * {
                         auto *d = new TFormxzfy;
                         d->prepareNew({}, QStringList{QStringLiteral("办公费用")});
                         d->show();
                         QApplication::processEvents();
                         d->ComboBox1->setEditText(QStringLiteral("王教练"));
                         d->ComboBox2->setEditText(QStringLiteral("办公费用"));
                         d->Edit4->setText(QStringLiteral("120.5"));
                         return d;
                     },
                     // no template: the buffer is filled, then the print is refused
                     [](EntryDialog *d) { d->findChild<QPushButton *>("BitBtn3")->click(); },
                     "select count(*) from tb_hzb", "BitBtn2", "select count(*) from jx_fybzc"},
        NotASaveCase{"studentReasonDeleted",
                     [](TempProgram &p) -> EntryDialog * {
                         // Two reasons are stored and one is deleted later, so the case's 2 -
                         // count(*) goes from 2 - 2 = 0 to 2 - 1 = 1. A delete that did nothing
                         // would leave 0 and stop the test.
                         p.exec("insert into xjx_bkyyb(bkyy) values('紧张'),('迟到')");
                         return typedNewStudent(p);
                     },
                     [](EntryDialog *d) {
                         whenModal([](QWidget *w) {
                             auto *pick = qobject_cast<PickListDialog *>(w);
                             ASSERT_NE(pick, nullptr);
                             pick->deleteRow();
                             pick->reject();
                         });
                         QTest::mouseClick(d->findChild<QPushButton *>("BitBtn18"), Qt::LeftButton);
                     },
                     "select 2 - count(*) from xjx_bkyyb", "BitBtn19", "select count(*) from xjx_xyb"},
        NotASaveCase{"studentReceiptHandedOff", typedNewStudent,
                     [](EntryDialog *d) {
                         whenModal([](QWidget *w) {
                             auto *r = qobject_cast<TFormxysfgl *>(w);
                             ASSERT_NE(r, nullptr);
                             // The save made here belongs to the receipt window. It fills jx_fyb,
                             // while the student typed into the editor must still count as
                             // unsaved.
                             fillReceipt(r);
                             r->spSkinButton2->click();
                             r->reject(); // the fresh receipt after the save: nothing to ask
                         });
                         static_cast<TFormxzxyqk *>(d)->BitBtn44Click();
                     },
                     "select count(*) from jx_fyb", "BitBtn19", "select count(*) from xjx_xyb where jtaddr='新地址'"},
        NotASaveCase{"schoolExpenseTypeAdded",
                     [](TempProgram &) -> EntryDialog * {
                         auto *d = new TFormdwmcsz;
                         d->show();
                         QApplication::processEvents();
                         // This name is the unsaved change. The action later adds an expense type
                         // through Edit2 and BitBtn2, which must not make the name count as saved.
                         d->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("新名驾校"));
                         return d;
                     },
                     [](EntryDialog *d) {
                         d->findChild<QLineEdit *>("Edit2")->setText(QStringLiteral("油费"));
                         QTest::mouseClick(d->findChild<QPushButton *>("BitBtn2"), Qt::LeftButton);
                     },
                     "select count(*) from jx_fylxb", "BitBtn4", nullptr}),
    [](const ::testing::TestParamInfo<NotASaveCase> &i) { return std::string(i.param.name); });

// ---- after a save the form the dialog prepared for the next entry is clean

TEST_F(UnsavedTest, ReceiptSavedAndPrintedLeavesAFreshReceiptThatClosesUnasked)
{
    // Both passes share one database, so the receipts are counted against the number before the
    // save: 0 to 1, then 1 to 2. The buffer tb_khb holds one row after either pass, so a print
    // replaces the old content.
    for (bool typedFirst : {false, true}) {
        SCOPED_TRACE(typedFirst ? "typed into the fresh receipt, then erased" : "as the save left it");
        std::unique_ptr<TFormxysfgl> w(typedReceipt(p));
        ASSERT_TRUE(showActive(w.get()));
        const int receipts = p.count("jx_fyb");
        answer = true; // print it
        QTest::mouseClick(w->spSkinButton2, Qt::LeftButton);
        ASSERT_EQ(p.count("jx_fyb"), receipts + 1);
        ASSERT_EQ(p.count("tb_khb"), 1);
        ASSERT_TRUE(w->Edit3->text().isEmpty());
        shown.clear();
        answer = false;
        if (typedFirst) {
            // Two letters typed and two erased bring the field back to its saved state. The
            // question is asked in between but not afterwards, so changes are judged by content
            // and not by keys pressed.
            QTest::keyClicks(w->Edit3, "zs");
            QTest::keyClick(w->Edit3, Qt::Key_Escape);
            expectOneQuestion();
            EXPECT_TRUE(w->isVisible());
            shown.clear();
            QTest::keyClick(w->Edit3, Qt::Key_Backspace);
            QTest::keyClick(w->Edit3, Qt::Key_Backspace);
        }
        QTest::keyClick(w->Edit3, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(questions().isEmpty()) << questions().join('/').toStdString();
    }
}

// The preview puts 0 into the empty quantity, price and amount fields; that
// is the window's doing, not a change the operator typed.
TEST_F(UnsavedTest, AStoredReceiptPreviewedUntouchedClosesUnasked)
{
    {
        // The block destroys this window before the stored receipt is opened in another one.
        // Answering no refuses the print, yet the receipt is stored, as the count confirms.
        std::unique_ptr<TFormxysfgl> w(typedReceipt(p));
        answer = false; // no print
        w->spSkinButton2->click();
        ASSERT_EQ(p.count("jx_fyb"), 1);
    }
    const QString number = p.scalar("select djh from jx_fyb");
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a line typed over, then previewed" : "previewed as it was stored");
        auto w = std::make_unique<TFormxysfgl>();
        w->ini->click();
        ASSERT_TRUE(w->loadStoredReceipt(number));
        ASSERT_TRUE(showActive(w.get()));
        // The key comes before the preview, so the preview's own zeros must not hide the change
        // that was there already.
        if (typed)
            QTest::keyClicks(w->findChild<QLineEdit *>("Edit19"), "0");
        shown.clear();
        answer = false;
        whenModal([](QWidget *preview) { preview->close(); });
        QTest::mouseClick(w->sp3, Qt::LeftButton);
        ASSERT_EQ(w->findChild<QLineEdit *>("Edit25")->text(), "0"); // the preview filled the empty lines
        QTest::mouseClick(w->spSkinButton1, Qt::LeftButton);
        if (typed) {
            expectOneQuestion();
            EXPECT_TRUE(w->isVisible());
        } else {
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(questions().isEmpty()) << questions().join('/').toStdString();
        }
    }
}

} // namespace
