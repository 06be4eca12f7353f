/*
 * Builds a small modal dialog with one masked line for a backup's password, and ask() turns its
 * outcome into an optional. Return in the line works like the first button, and the text is read
 * once the dialog was accepted.
 */
#include "core/BackupPasswordDialog.h"

#include "core/DatabaseKey.h"
#include "core/FormKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BackupPasswordDialog::BackupPasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BackupPasswordDialog"));
    setWindowTitle(QStringLiteral("备份文件的密码"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(FormKit::label(this, QStringLiteral("本系统知道的数据库密码都打不开这个备份文件。\n请输入做这个备份时的数据库密码：")));
    Edit1 = FormKit::passwordEdit(this, QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(fontMetrics().averageCharWidth() * 30);
    lay->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);
    // Ties the dialog to the size its layout asks for, so it cannot be resized by hand.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::returnPressed, this, &QDialog::accept);
}

std::optional<QString> BackupPasswordDialog::ask(QWidget *parent)
{
    BackupPasswordDialog dlg(parent);
    dlg.Edit1->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // read as the change of the password read it
    const QString typed = DatabaseKey::typedPassword(dlg.Edit1->text());
    // Accepting without a password counts as cancelling: a caller that gets a value can rely on it
    // not being empty.
    if (typed.isEmpty())
        return std::nullopt;
    return typed;
}
