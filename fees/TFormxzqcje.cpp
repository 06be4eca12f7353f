/*
 * Records opening balances one after another, each for a student typed in or found by look-up.
 * lookUpClick searches through the shared query qdcxy and copies the chosen row into the name and
 * ID fields; saveClick passes readForm to OpeningBalances, re-opens the list and empties the
 * dialog for the next entry.
 */
#include "fees/TFormxzqcje.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/TFormdcxy.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzqcje::TFormxzqcje(QWidget *owner) : EntryDialog(owner), m_balances(*dbhouse)
{
    setObjectName(QStringLiteral("Formxzqcje"));
    setWindowTitle(QStringLiteral("新增期初金额"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"), 18);
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral(">>>"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    TypedText::acceptMoney(Edit3);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"), false);
    FormKit::fill(ComboBox1, {QStringLiteral("否"), QStringLiteral("是"), QStringLiteral("其它")});
    FormKit::addRow(form, 0, QStringLiteral("身份证号"), Edit1, BitBtn3);
    FormKit::addRow(form, 1, QStringLiteral("姓名"), Edit2);
    FormKit::addRow(form, 2, QStringLiteral("期初金额"), Edit3);
    FormKit::addRow(form, 3, QStringLiteral("是否补考费"), ComboBox1);
    auto *note = FormKit::label(this, QStringLiteral("(选择是和其它，费用不计入学费里)"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    form->addWidget(note, 4, 1, 1, 2);
    lay->addLayout(form);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);

    connect(BitBtn3, &QPushButton::clicked, this, &TFormxzqcje::lookUpClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzqcje::saveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

OpeningBalanceForm TFormxzqcje::readForm() const
{
    // Without a selection, as after each save, the choice is handed over as an empty string.
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentIndex() < 0 ? QString() : ComboBox1->currentText()};
}

void TFormxzqcje::lookUpClick()
{
    db::Query &q = dbhouse->qdcxy;
    Msg::guard(this, [&] {
        m_balances.findStudents(Edit1->text());
        if (q.isEmpty()) {
            q.close();
            Msg::show(this, QStringLiteral("没有查询到您要的数据！"));
            return;
        }
        // Record numbers start at 0, so moving to 1 works only if there is a second row. With one
        // match the move fails and that row is taken at once; with three it succeeds and the
        // picker opens. first() then undoes the probing move.
        const bool several = q.setRecNo(1);
        q.first();
        if (several) {
            TFormdcxy dlg(this);
            // The picker's choice is the current row of the same query, so the query must still be
            // open and on a row afterwards.
            if (dlg.exec() != QDialog::Accepted || !q.isOpen() || q.eof())
                return;
        }
        Edit2->setText(q.text(QStringLiteral("xyxm")));
        Edit1->setText(q.text(QStringLiteral("sfzh")));
    });
    // The returns above leave only the lambda, so this line closes the shared query after a
    // cancelled or empty look-up too.
    q.close();
}

void TFormxzqcje::saveClick()
{
    Msg::guard(this, [this] {
        // Msg::fail has to leave the lambda, as no return follows it; the clearing below would
        // otherwise wipe the refused input.
        if (auto problem = m_balances.add(readForm())) {
            // the refused amount is focused; the fields keep what was typed
            Msg::fail(this, problem->message,
                      problem->field == OpeningBalanceField::Amount ? static_cast<QWidget *>(Edit3) : nullptr);
        }
        markSaved();
        m_balances.reopenList();
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        // Deselected so that the previous answer is not carried over to the next student
        // unnoticed.
        ComboBox1->setCurrentIndex(-1);
        Edit1->setFocus();
    });
}
