#include "fees/TFormxgqcje.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "fees/FeeWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using FeeWidgets::button;
using FeeWidgets::label;

TFormxgqcje::TFormxgqcje(QWidget *owner) : QDialog(owner), m_balances(*dbhouse)
{
    setObjectName(QStringLiteral("Formxgqcje"));
    setWindowTitle(QStringLiteral("修改期初金额"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit1 = edit("Edit1");
    Edit1->setReadOnly(true);
    Edit2 = edit("Edit2");
    Edit2->setReadOnly(true);
    Edit3 = edit("Edit3");
    TypedText::acceptMoney(Edit3);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("其它")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEnabled(false);
    form->addWidget(label(this, QStringLiteral("身份证号")), 0, 0);
    form->addWidget(Edit1, 0, 1);
    form->addWidget(label(this, QStringLiteral("姓名")), 1, 0);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(label(this, QStringLiteral("期初金额")), 2, 0);
    form->addWidget(Edit3, 2, 1);
    form->addWidget(label(this, QStringLiteral("是否补考费")), 3, 0);
    form->addWidget(ComboBox1, 3, 1);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxgqcje::saveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

OpeningBalanceForm TFormxgqcje::readForm() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText()};
}

void TFormxgqcje::saveClick()
{
    Msg::guard(this, [this] {
        if (auto problem = m_balances.modify(readForm())) {
            // the refused amount is focused; the fields keep what was typed
            Msg::fail(this, problem->message,
                      problem->field == OpeningBalanceField::Amount ? static_cast<QWidget *>(Edit3) : nullptr);
        }
        m_balances.reopenList();
        accept();
    });
}
