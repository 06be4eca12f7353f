/*
 * Edits one fee item's name, initials, unit and price. While the name changes, the initials are
 * recomputed from it until the operator types into the initials field. okClick only checks the
 * entries and accepts; nothing is written to the database here, so the result is whatever the
 * public fields hold when the dialog closes.
 */
#include "basedata/TFormxgmc.h"

#include "basedata/ClassTypes.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxgmc::TFormxgmc(QWidget *owner) : EntryDialog(owner)
{
    setObjectName(QStringLiteral("Formxgmc"));
    setWindowTitle(QStringLiteral("编辑费用名称"));
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("费用名称"), Edit1);
    form->addRow(QStringLiteral("拼音助记符"), Edit2);
    form->addRow(QStringLiteral("单位"), ComboBox1);
    form->addRow(QStringLiteral("单价"), Edit3);
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);
    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    TypedText::acceptMoney(Edit3);
    connect(ok, &QPushButton::clicked, this, &TFormxgmc::okClick);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // a renamed item is found by its new initials, unless the operator chose his own
    connect(Edit2, &QLineEdit::textEdited, this, [this] { m_initialsTyped = true; });
    // textChanged also fires when code fills Edit1, so initials loaded from a record survive only
    // if Edit2 is set after Edit1. The setText on Edit2 does not raise textEdited, so
    // m_initialsTyped stays false.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_initialsTyped)
            Edit2->setText(GetPinyinInitials(t));
    });
}

void TFormxgmc::okClick()
{
    Msg::guard(this, [this] {
        const QString problem = FeeItems::check(Edit1->text(), Edit3->text());
        // Msg::fail must not return, otherwise accept would close the dialog on a refused entry. A
        // blank name gets the focus; with a name present the price does.
        if (!problem.isEmpty())
            Msg::fail(this, problem, TypedText::isBlank(Edit1->text()) ? Edit1 : Edit3);
        accept();
    });
}
