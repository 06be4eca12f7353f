/*
 * Changes the amount of one opening balance; the ID number, the name and the kind are shown but
 * locked. The caller fills the fields before running the dialog, and saveClick sends all four
 * through readForm to OpeningBalances. A refused amount keeps the dialog open, a stored one
 * re-opens the list and closes it.
 */
#include "fees/TFormxgqcje.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgqcje::TFormxgqcje(QWidget *owner) : EntryDialog(owner), m_balances(*dbhouse)
{
    setObjectName(QStringLiteral("Formxgqcje"));
    setWindowTitle(QStringLiteral("修改期初金额"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"), 18);
    Edit1->setReadOnly(true);
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    // No sign is passed, so acceptMoney's default applies here, unlike the arrears amount, which
    // asks for Positive.
    TypedText::acceptMoney(Edit3);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"), false);
    // The caller selects the kind by its text, so these entries must be spelled exactly as the
    // stored values; any other text leaves the combo without a selection.
    FormKit::fill(ComboBox1, {QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("其它")});
    ComboBox1->setEnabled(false);
    FormKit::addRow(form, 0, QStringLiteral("身份证号"), Edit1);
    FormKit::addRow(form, 1, QStringLiteral("姓名"), Edit2);
    FormKit::addRow(form, 2, QStringLiteral("期初金额"), Edit3);
    FormKit::addRow(form, 3, QStringLiteral("是否补考费"), ComboBox1);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxgqcje::saveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

OpeningBalanceForm TFormxgqcje::readForm() const
{
    // A disabled combo can still be read. An index of -1, meaning no selection, is passed on as an
    // empty kind.
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText()};
}

void TFormxgqcje::saveClick()
{
    Msg::guard(this, [this] {
        // modify returns a value only when it refuses the form. Msg::fail must leave the lambda,
        // or the refused change would be marked as saved and the dialog closed.
        if (auto problem = m_balances.modify(readForm())) {
            // the refused amount is focused; the fields keep what was typed
            Msg::fail(this, problem->message,
                      problem->field == OpeningBalanceField::Amount ? static_cast<QWidget *>(Edit3) : nullptr);
        }
        // Marked ahead of the re-open, which may fail although the amount is already stored.
        markSaved();
        m_balances.reopenList();
        accept();
    });
}
