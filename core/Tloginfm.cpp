/*
 * Runs the login dialog: it collects a user code and a password, hands them to CheckLogin and
 * turns the outcome into a message, a change of focus or the end of the dialog. The button and
 * Enter in the password field both go through attemptLogin to runAttempt, which counts unknown
 * codes and wrong passwords together in m_failures. LoginSucceeded carries the result out and is
 * set before runAttempt calls accept() or reject(). The dataset userk is borrowed from dbhouse and
 * closed when the dialog ends. Signals from dbhouse show and hide the waiting line while an old
 * database is converted.
 */
#include "core/Tloginfm.h"

#include "core/IniFile.h"
#include "core/LoginCheck.h"
#include "core/LoginState.h"
#include "core/MenuRights.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/TFormmainjx.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

Tloginfm::Tloginfm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("loginfm"));
    setWindowTitle(QStringLiteral("用户登录"));

    Label1 = new QLabel(QStringLiteral("用户代码："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label2 = new QLabel(QStringLiteral("口    令:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Label3 = new QLabel(QStringLiteral("提示：初始用户代码为 admin，口令为 %1").arg(Schema::defaultAdminPassword()),
                        this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("正在转换早期版本的数据库，请稍候……"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->hide();
    BitBtn1 = new QPushButton(QStringLiteral("登录"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Enter belongs to the edits, not to a default button
    for (QPushButton *b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    root->addLayout(grid);
    root->addWidget(Label3);
    root->addWidget(Label4);
    root->addLayout(buttons);
    // fixed, as a login box is, but at the size its texts need
    root->setSizeConstraint(QLayout::SetFixedSize);
    Edit1->setMinimumWidth(fontMetrics().averageCharWidth() * 24);

    if (GlobalSettings)
        Edit1->setText(GlobalSettings->strjczy);

    connect(Edit1, &QLineEdit::returnPressed, this, &Tloginfm::codeReturnPressed);
    connect(Edit2, &QLineEdit::returnPressed, this, &Tloginfm::passwordReturnPressed);
    connect(BitBtn1, &QPushButton::clicked, this, &Tloginfm::attemptLogin);
    connect(BitBtn2, &QPushButton::clicked, this, &Tloginfm::exitClicked);
    // Qt drops these connections when the dialog is destroyed, so a later conversion cannot call
    // into it. Without dbhouse the dialog still opens, but runAttempt returns at once.
    if (dbhouse) {
        connect(dbhouse, &Tdbhouse::conversionStarted, this, &Tloginfm::conversionStarted);
        connect(dbhouse, &Tdbhouse::conversionFinished, this, &Tloginfm::conversionFinished);
        connect(dbhouse, &Tdbhouse::conversionUnfinished, this, &Tloginfm::conversionUnfinished);
    }
}

// A dialog destroyed without passing through done() still closes userk here.
Tloginfm::~Tloginfm()
{
    if (dbhouse)
        dbhouse->userk.close();
}

// A parent that is the main window comes first, then the global Formmainjx. Either way the result
// can be null, so the caller has to test it.
TFormmainjx *Tloginfm::mainWindow() const
{
    if (auto *m = qobject_cast<TFormmainjx *>(parentWidget()))
        return m;
    return Formmainjx;
}

void Tloginfm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Cleared for each showing, while m_failures is not: failures add up over the life of the
    // object.
    LoginAttempted = false;
    // move() wants the top left corner, so half the dialog is taken off the screen's centre:
    // centre (959, 519) less (149, 99) for a 300 x 200 dialog gives (810, 420).
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    Edit1->setFocus();
    // With the dialog as its context object the timer is dropped if the dialog is destroyed first,
    // so the lambda cannot touch a deleted Edit1.
    QTimer::singleShot(500, this, [this] { Edit1->setFocus(); });
}

void Tloginfm::codeReturnPressed()
{
    if (!Edit1->text().isEmpty())
        Edit2->setFocus();
}

// Enter is ignored until both fields have text. The button has no such test, so an empty field is
// reported only on that way.
void Tloginfm::passwordReturnPressed()
{
    if (!Edit1->text().isEmpty() && !Edit2->text().isEmpty())
        attemptLogin();
}

void Tloginfm::exitClicked()
{
    LoginSucceeded = false;
    reject();
}

// User input is held back while the events are processed, so a second click on the button cannot
// start another attempt inside the running one.
void Tloginfm::conversionStarted()
{
    // Override cursors form a stack: this push is undone by the restore in conversionFinished.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label4->show();
    // the conversion holds this thread: the line is on screen before it starts
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // repaint() draws at once; update() would wait for the event loop, which the conversion holds
    // up.
    repaint();
}

void Tloginfm::conversionFinished()
{
    Label4->hide();
    QApplication::restoreOverrideCursor();
}

void Tloginfm::conversionUnfinished(const QStringList &why)
{
    Msg::warning(this, QStringLiteral("数据库的转换有一部分没有完成。数据都在，程序照常可用，只是有些查询会慢一些：\n")
                           + why.join(QLatin1Char('\n'))
                           + QStringLiteral("\n等数据库的表、索引、视图或触发器有了改动，登录时会再试一次。"));
}

// accept(), reject() and the Escape key all end here, so userk is closed whichever way the dialog
// is left.
void Tloginfm::done(int r)
{
    if (dbhouse)
        dbhouse->userk.close();
    QDialog::done(r);
}

void Tloginfm::attemptLogin()
{
    Msg::guard(this, [this] { runAttempt(); });
}

void Tloginfm::runAttempt()
{
    if (!dbhouse)
        return;
    // a code pasted with its line break is the code without it, in the field and in the settings
    const QString code = IniFile::oneLine(Edit1->text());
    if (code != Edit1->text())
        Edit1->setText(code);
    LoginCheckResult r = CheckLogin(*dbhouse, GlobalSettings, code, Edit2->text());
    switch (r.outcome) {
    // Typing again cannot help here, so the dialog ends at once and no failure is counted.
    case LoginOutcome::DataError:
        Msg::show(this, QStringLiteral("data error"));
        LoginSucceeded = false;
        reject();
        return;
    // An empty field or a password that is not a number returns before the counter and costs none
    // of the tries.
    case LoginOutcome::EmptyFields:
        Msg::show(this, QStringLiteral("请输和用户名和密码"));
        Edit1->setFocus();
        return;
    case LoginOutcome::NotNumeric:
        Msg::info(this, QStringLiteral("密码必须为数字值！"), QStringLiteral("提示"));
        Edit2->setFocus();
        return;
    case LoginOutcome::UnknownCode:
    case LoginOutcome::WrongPassword: {
        const bool unknown = r.outcome == LoginOutcome::UnknownCode;
        // Both kinds of failure share one counter: an unknown code followed by two wrong passwords
        // makes 3, which is no longer below MaxFailures, so the message announces the end and the
        // reject() further down carries it out.
        ++m_failures;
        if (m_failures < MaxFailures) {
            Msg::show(this, unknown ? QStringLiteral("用户或密码输入不对！") : QStringLiteral("口令错误!,请核对后重新输入！"));
        } else {
            Msg::show(this, (unknown ? QStringLiteral("用户或密码输入不对！") : QStringLiteral("口令错误!"))
                                + QStringLiteral("\n已经%1次登录不成功，程序将退出！").arg(MaxFailures));
        }
        // what is typed next replaces the slip instead of adding to it
        QLineEdit *slip = unknown ? Edit1 : Edit2;
        slip->setFocus();
        slip->selectAll();
        break;
    }
    case LoginOutcome::Success:
        break;
    }
    // Reached after a success or a counted failure only; the other outcomes have returned.
    LoginAttempted = true;
    if (r.outcome != LoginOutcome::UnknownCode)
        CurrentOperatorPassword = r.storedPassword;

    TFormmainjx *main = mainWindow();
    try {
        if (main)
            EnableAllMenuItems(main->menuBar());
        ApplyMenuRights(main);
    } catch (const db::DbError &e) {
        Msg::databaseError(this, e);
    }
    // After a first or second failure neither branch runs and the dialog stays open. accept() and
    // reject() return to this place, so the status panels below are still filled after the dialog
    // has closed.
    if (r.outcome == LoginOutcome::Success) {
        LoginSucceeded = true;
        accept();
    } else if (m_failures >= MaxFailures) {
        LoginSucceeded = false;
        reject();
    }
    QApplication::restoreOverrideCursor();
    if (main) {
        main->enableHelpAndExit();
        main->setStatusPanel(1, CurrentOperatorCode);
        main->setStatusPanel(3, DateText(QDate::currentDate()));
    }
}
