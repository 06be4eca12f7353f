/*
 * Runs a table of student windows through the same pair of checks: a malformed text pasted into a
 * field does not get in, and the same text placed there by setText is refused by the submit
 * button. A table row supplies a factory, the object names of field and button, the expected
 * message and a statement describing the stored data. The fixture fills the temporary database,
 * opens the shared refund query and answers yes to message boxes before the test body builds a
 * window. The statement is evaluated before and after the submit, and the two answers must match.
 */
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "students/StudentEditorState.h"
#include "students/TFormbjtx.h"
#include "students/TFormxyksqk.h"
#include "students/TFormxzhgl.h"
#include "students/TFormxztk.h"
#include "students/TFormxzxyqk.h"
#include "students/TFormyycx.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// googletest finds this through argument-dependent lookup, so it has to stay in the global
// namespace beside QString; moved into the unnamed namespace below it would not be used.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Per kind of student window: a text that cannot be typed cannot be pasted
// either, and the same text set into the field is refused by the save or query
// with one message naming the field, which writes nothing.
struct Case {
    const char *window;
    // Called inside the loop, after SetUp has filled the database; the loop's unique_ptr takes
    // ownership of the result.
    std::function<QWidget *()> make;
    const char *field;
    const char *text;
    const char *submit;
    const char *message;
    const char *state; // a statement whose answer must not change
};

// A new student in the record editor, every required field but the tested one filled.
QWidget *newStudent(const QString &fee)
{
    StudentEditMode = false;
    auto *e = new TFormxzxyqk;
    e->bitiniClick();
    e->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral("张三"));
    e->findChild<QLineEdit *>("Edit4")->setText("110101199001011234");
    // Empty for the fee case, where the loop sets the text itself; 3000 for the date case, so that
    // the first message concerns Edit3 and not the fee.
    e->findChild<QLineEdit *>("Edit8")->setText(fee);
    return e;
}

QWidget *newDropOut(const QString &amount)
{
    auto *d = new TFormbjtx;
    d->BitBtn1Click();
    d->Edit1->setText(QStringLiteral("张三"));
    d->Edit2->setText("110");
    d->Edit5->setText(amount);
    return d;
}

class TypedTextWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        Msg::log().clear();
        Msg::setAnswerer([](const Msg::Shown &) { return true; });
        p.exec("insert into jx_xyb(xybh,xyxm,sfzh,bmrq,sfbz) values('X1','张三','110',:b,3000)",
               {{"b", QDate::currentDate()}});
        // With these rows in place, group_concat also reveals a table that was emptied or refilled
        // with the same number of rows.
        p.exec("insert into jx_yyksb(xyxm) values('旧')");
        p.exec("insert into x_ksjgb(xyxm) values('旧')");
        db::Query &refunds = dbhouse->qtkcx;
        refunds.setSql(QStringLiteral("select * from jx_xyb"));
        refunds.open();
    }
    void TearDown() override
    {
        dbhouse->qtkcx.close();
        Msg::setAnswerer(nullptr);
    }

    TempProgram p;
};

TEST_F(TypedTextWindows, RefusedPasteAndRefusedValueLeaveTheDatabaseUnchanged)
{
    const Case cases[] = {
        {"refund", [] { return new TFormxztk; }, "Edit3", "-50", "spSkinButton2", "退款金额不能为负数！",
         "select count(*) from jx_xyb where tkje is not null"},
        {"refund", [] { return new TFormxztk; }, "Edit3", "1e3", "spSkinButton2", "退款金额：“1e3”不是有效的金额！",
         "select count(*) from jx_xyb where tkje is not null"},
        {"drop-out", [] { return newDropOut(QString()); },
         "Edit5", "1,000", "BitBtn2", "退款金额：“1,000”不是有效的金额！", "select count(*) from x_txb"},
        {"drop-out date", [] { return newDropOut(QStringLiteral("100")); },
         "Edit6", "-2024-03-07", "BitBtn2", "日期：“-2024-03-07”不是有效的日期！", "select count(*) from x_txb"},
        {"pass rate", [] {
             auto *d = new TFormxzhgl;
             d->iniClick();
             d->Edit1->setText(QStringLiteral("王教练"));
             d->ComboBox1->setEditText(QStringLiteral("科目二"));
             d->ComboBox2->setEditText(QStringLiteral("总校"));
             return d;
         },
         "Edit2", "inf", "BitBtn2", "总人数：“inf”不是有效的整数！", "select count(*) from jx_hgtjb"},
        {"student editor", [] { return newStudent(QString()); },
         "Edit8", "1e3", "BitBtn16", "学费：“1e3”不是有效的金额！", "select count(*) from xjx_xyb"},
        {"student editor date", [] { return newStudent(QStringLiteral("3000")); },
         "Edit3", "-2024-03-07", "BitBtn16", "报名日期：“-2024-03-07”不是有效的日期！", "select count(*) from xjx_xyb"},
        {"booking", [] { return new TFormyycx; }, "Edit1", "-5", "BitBtn1", "天数：“-5”不是有效的整数！",
         "select group_concat(xyxm) from jx_yyksb"},
        {"exam statistics", [] { return new TFormxyksqk; }, "Edit2", "2024/05/01", "BitBtn3",
         "考试日期从：“2024/05/01”不是有效的日期！", "select group_concat(xyxm) from x_ksjgb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QWidget> w(c.make());
        showActive(w.get());
        auto *field = w->findChild<QLineEdit *>(QLatin1String(c.field));
        ASSERT_NE(field, nullptr);
        const QString before = p.scalar(QLatin1String(c.state));

        // pasted after what the field holds, and into an empty field
        const QString held = field->text();
        QApplication::clipboard()->setText(QString::fromUtf8(c.text));
        // Moves the cursor without selecting, so the paste would append to the held text and not
        // replace it.
        field->end(false);
        field->paste();
        EXPECT_EQ(field->text(), held);
        field->setText(QString());
        field->paste();
        EXPECT_NE(field->text(), QString::fromUtf8(c.text));

        // set as typed text: refused by the save, the field focused, nothing written
        field->setText(QString::fromUtf8(c.text));
        Msg::log().clear();
        w->findChild<QPushButton *>(QLatin1String(c.submit))->click();
        ASSERT_FALSE(Msg::log().isEmpty());
        // Compares the first message since the log was cleared, so the factories must leave no
        // other field that would be refused earlier.
        EXPECT_EQ(Msg::log().first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(w->focusWidget(), field);
        EXPECT_EQ(p.scalar(QLatin1String(c.state)), before);
    }
}

} // namespace
