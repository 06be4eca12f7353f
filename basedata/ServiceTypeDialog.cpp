/*
 * Gives the service-type dialogs their common form, checks and list refresh. The OK button calls
 * the derived class's okClick, which can use validate to check the fields, entry to collect them
 * and listReopened once the list's query has been opened again. The checks themselves are in
 * ServiceTypes; here a refusal becomes a message over this dialog.
 */
#include "basedata/ServiceTypeDialog.h"

#include "basedata/TFormfwlx.h"
#include "core/FormKit.h"
#include "core/ListWindow.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ServiceTypeDialog::ServiceTypeDialog(const char *objectName, const QString &title, QWidget *parent)
    : EntryDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);

    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"));
    Edit6 = FormKit::edit(this, QStringLiteral("Edit6"));
    Edit5->setMaxLength(255);
    Edit6->setMaxLength(255);
    TypedText::acceptMoney(Edit4);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("类型名称"), Edit2);
    form->addRow(QStringLiteral("拼音助记符"), Edit3);
    form->addRow(QStringLiteral("收费标准"), Edit4);
    form->addRow(QStringLiteral("服务标准"), Edit5);
    form->addRow(QStringLiteral("    备注"), Edit6);

    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);

    // okClick is pure virtual here; the lambda calls it at click time, when the derived object is
    // complete.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { okClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

ServiceTypes::Entry ServiceTypeDialog::entry() const
{
    // The order must match the members of Entry: the fee (Edit4) comes before the service standard
    // (Edit5). All five are strings, so a swap would still compile.
    return {Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
}

void ServiceTypeDialog::validate(bool checkDuplicate)
{
    const QString refusal = ServiceTypes::validate(dbhouse->adoacccon, entry(), checkDuplicate);
    if (!refusal.isEmpty())
        Msg::fail(this, refusal);
    // ServiceTypes::validate only tests the fee for being blank. This converts it as well and
    // discards the number, so that a malformed fee is refused before saving.
    TypedText::inField(this, Edit4, [this](const QString &) { return ServiceTypes::fee(entry()); });
}

void ServiceTypeDialog::listReopened()
{
    // A ListWindow parent takes precedence; under another parent the global Formfwlx is told, if
    // it exists. With neither, nothing is refreshed.
    if (auto *owner = qobject_cast<ListWindow *>(parentWidget()))
        owner->listReopened();
    else if (Formfwlx)
        Formfwlx->listReopened();
}
