// Questions whose Yes destroys data default to No, so a stray Enter keeps the
// data; the other questions keep Yes as their default.
#include "ModalHelper.h"
#include "TestSupport.h"

#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/TFormcsh.h"
#include "core/TFormxtbf.h"
#include "basedata/TFormbjgl.h"
#include "core/helpers/TFormdcsp.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the question as the operator sees it and presses Enter on it.
bool enterOn(const std::function<bool()> &question, QString *defaultText)
{
    // Registered before the question is asked, because question() blocks until the box is
    // answered. A modal window that is no message box is left alone, and defaultText then keeps
    // its old value.
    whenModal([defaultText](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        *defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        // The key goes to the box and not to a button, so the box itself has to pick its default.
        QTest::keyClick(box, Qt::Key_Return);
    });
    return question();
}

} // namespace

TEST(Questions, EnterOnTheBoxAnswersItsDefault)
{
    QString def;
    EXPECT_FALSE(enterOn([] { return Msg::askDestructive(nullptr, QStringLiteral("您确定要初始化吗？")); }, &def));
    EXPECT_EQ(def, QStringLiteral("否(&N)"));
    EXPECT_TRUE(enterOn([] { return Msg::ask(nullptr, QStringLiteral("您确定要打印收款收据吗？")); }, &def));
    EXPECT_EQ(def, QStringLiteral("是(&Y)"));
}

// The windows' destroying questions, each answered No: nothing is lost.
TEST(Questions, WindowsAskTheirDestroyingQuestionsWithNoAsDefault)
{
    // A class type and a fee name are stored so that the two delete cases have a row to lose; the
    // counts at the end look for both.
    TempProgram tp;
    CurrentOperatorCode = QStringLiteral("admin");
    tp.exec(QStringLiteral("insert into jx_bjb(bjmc,dj) values('普通班',3000)"));
    tp.exec(QStringLiteral("insert into jx_fymcb(mc,dw,dj) values('学费','次',100)"));
    struct Case {
        const char *what;
        std::function<void()> ask;
        QString question;
    };
    const Case cases[] = {
        {"initialisation", [] { TFormcsh w; w.initClick(); }, QStringLiteral("您确定要初始化吗？")},
        {"restore", [&] {
             TFormxtbf w;
             w.RadioButton3->setChecked(true);
             w.Edit2->setText(tp.file(QStringLiteral("dat/redazaz.mdb")));
             w.restoreClick();
         }, QStringLiteral("您确定要恢复数据吗")},
        {"delete of a list row", [] {
             TFormbjgl w;
             w.show();
             QCoreApplication::processEvents();
             w.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
         }, QStringLiteral("您确定要删除你选择的这条记录吗？")},
        {"delete in a pick list", [&] {
             tp.dbh().qdcsp.close();
             tp.dbh().qdcsp.setSql(QStringLiteral("select * from jx_fymcb"));
             tp.dbh().qdcsp.open();
             TFormdcsp dlg(nullptr);
             // The dialog runs its own event loop in exec(), so the click on its delete button is
             // queued beforehand. Without the reject() after it, exec() would not return.
             whenModal([&](QWidget *) {
                 if (auto *del = dlg.findChild<QPushButton *>(QStringLiteral("btnDelete")))
                     del->click();
                 dlg.reject();
             });
             dlg.exec();
         }, QStringLiteral("您确定要删除你选择的这条记录吗")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Answers no to everything, and the windows must then leave the data alone.
        Msg::setAnswerer([](const Msg::Shown &) { return false; });
        c.ask();
        // Plain messages are passed over, and the last yes/no question in the log counts.
        const Msg::Shown *asked = nullptr;
        for (const Msg::Shown &s : Msg::log())
            if (s.yesNo)
                asked = &s;
        ASSERT_NE(asked, nullptr);
        // Only the beginning is compared, so a window may add to its question, such as what is
        // about to be lost.
        EXPECT_TRUE(asked->text.startsWith(c.question)) << asked->text.toStdString();
        EXPECT_TRUE(asked->defaultNo);
        Msg::setAnswerer(nullptr);
    }
    EXPECT_EQ(tp.count(QStringLiteral("jx_bjb")), 1);
    EXPECT_EQ(tp.count(QStringLiteral("jx_fymcb")), 1);
}
