/*
 * Builds a password prompt that takes digits only, seven at most, and leaves the text in Edit1
 * once it closes. Typed keys pass through eventFilter before the edit sees them, so a wrong key
 * brings a message; the validator and the length limit cover text that arrives another way. Enter
 * in the edit is turned into a click on OK when something has been typed.
 */
#include "core/TDialogfm.h"

#include "core/Msg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TDialogfm::TDialogfm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialogfm"));
    setWindowTitle(QStringLiteral("对话输入框"));
    auto *lay = new QVBoxLayout(this);
    auto *prompt = new QLabel(QStringLiteral("请输入密码"), this);
    auto *hint = new QLabel(QStringLiteral("提示：密码为数字,且最长不超过7位！"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(7);
    Edit1->setEchoMode(QLineEdit::Password);
    // pasted text must obey the same rule as typed keys
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), Edit1));
    Edit1->installEventFilter(this);
    OKBtn = new QPushButton(QStringLiteral("确定"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    // With auto-default off the dialog presses no button on Enter by itself; that is left to
    // eventFilter.
    OKBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    lay->addWidget(Label3);
    lay->addWidget(prompt);
    lay->addWidget(Edit1);
    lay->addWidget(hint);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    lay->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool TDialogfm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Enter in an empty edit is not taken here and ends at the message below.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !Edit1->text().isEmpty()) {
            OKBtn->click();
            return true;
        }
        // Both keys carry a control character as text, which the digit test would refuse. Escape
        // goes on to the dialog and rejects it.
        if (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Escape)
            return false;
        const QString t = ke->text();
        if (t.isEmpty() && ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            return false; // navigation keys type nothing
        if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'))
            return false;
        Msg::show(this, QStringLiteral("密码为数字且最大长度为7位"));
        // The key is swallowed here. An eighth digit passes the test above and is stopped by the
        // edit's maximum length.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
