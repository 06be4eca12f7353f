/*
 * Collects an old password and a new one typed twice, and hands them out only when the checks in
 * confirm() hold. Enter moves from field to field through eventFilter and runs confirm() in the
 * last one, as the button does. The texts leave through the globals OldPasswordInput and
 * NewPasswordInput, which keep their former values when the dialog is left any other way, so a
 * caller has to clear them before exec() to recognise a cancel.
 */
#include "core/Tmmlr1_fm.h"

#include "core/Msg.h"
#include "core/Schema.h"
#include "core/helpers/Money.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
const QString Title = QStringLiteral("提示");

// True for exactly one ASCII digit: "5" passes, while an empty text, "55" and a full-width digit
// do not. QChar::isDigit would accept the full-width one.
bool isDigit(const QString &t)
{
    return t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9');
}

} // namespace

Tmmlr1_fm::Tmmlr1_fm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("mmlr1_fm"));
    setWindowTitle(QStringLiteral("密码录入框"));
    auto *lay = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(7);
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("color: blue;"));
        e->installEventFilter(this);
        return e;
    };
    Edit1 = makeEdit("Edit1");
    Edit2 = makeEdit("Edit2");
    Edit3 = makeEdit("Edit3");
    NumericKeyFilter::install(Edit3);
    // The validators also stop text that arrives without a key press, such as a paste from the
    // edit's menu. Zero digits are allowed so that a field can be emptied.
    const QRegularExpression digits(QStringLiteral("[0-9]{0,7}"));
    Edit1->setValidator(new QRegularExpressionValidator(digits, Edit1));
    Edit2->setValidator(new QRegularExpressionValidator(digits, Edit2));
    grid->addWidget(new QLabel(QStringLiteral("请输入你的旧密码:"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("请确认你的新密码:"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("请确认你的新密码:"), this), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    lay->addLayout(grid);
    auto *hint1 = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    auto *hint2 = new QLabel(QStringLiteral("提示：admin用户的默认密码为") + Schema::defaultAdminPassword(), this);
    hint1->setStyleSheet(QStringLiteral("color: red;"));
    hint2->setStyleSheet(QStringLiteral("color: red;"));
    lay->addWidget(hint1);
    lay->addWidget(hint2);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    lay->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lay->addWidget(StatusBar1);
    connect(BitBtn1, &QPushButton::clicked, this, &Tmmlr1_fm::confirm);
}

// Stops at the first check that fails and leaves the dialog open, with the focus on the field
// concerned.
void Tmmlr1_fm::confirm()
{
    // The boxes of this dialog have no owner window.
    auto failAt = [](const QString &text, QLineEdit *e) {
        Msg::info(nullptr, text, Title);
        e->setFocus();
    };
    if (Edit1->text().isEmpty())
        return failAt(QStringLiteral("请重输新密码！"), Edit1);
    if (Edit2->text().isEmpty())
        return failAt(QStringLiteral("请输入新确认密码！"), Edit2);
    if (Edit3->text().isEmpty())
        return failAt(QStringLiteral("请重输确认密码！"), Edit3);
    if (Edit2->text() != Edit3->text())
        return failAt(QStringLiteral("新密码与确认密码不相符,请重输！"), Edit3);
    // Edit2 and Edit3 are equal by now. The globals are filled before accept(), so they are ready
    // when exec() returns.
    OldPasswordInput = Edit1->text();
    NewPasswordInput = Edit3->text();
    accept();
}

void Tmmlr1_fm::quit()
{
    reject();
}

void Tmmlr1_fm::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *exit = menu.addAction(QStringLiteral("退出"));
    connect(exit, &QAction::triggered, this, &Tmmlr1_fm::quit);
    menu.exec(event->globalPos());
}

// Returning true swallows the key, returning false lets the edit handle it.
bool Tmmlr1_fm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != Edit1 && watched != Edit2 && watched != Edit3))
        return QDialog::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    auto *edit = static_cast<QLineEdit *>(watched);
    const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    // Only Enter is treated here for Edit3; its other keys are left to NumericKeyFilter and the
    // edit.
    if (edit == Edit3) {
        if (enter) {
            confirm();
            return true;
        }
        return false;
    }
    // Enter in an empty field does not move on: it falls through to the message at the end.
    if (enter && !edit->text().isEmpty()) {
        (edit == Edit1 ? Edit2 : Edit3)->setFocus();
        return true;
    }
    // These keys can carry a control character as text and would be refused below. Escape has to
    // get through so that it can close the dialog.
    if (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Escape)
        return false;
    // Arrows, Shift and other keys without text are no input and pass.
    if (ke->text().isEmpty() && !enter)
        return false;
    if (isDigit(ke->text()))
        return false;
    Msg::show(nullptr, QStringLiteral("密码为数字且最大长度为7位"));
    return true;
}
