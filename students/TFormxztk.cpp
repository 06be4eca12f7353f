/*
 * Takes a refund amount and reason for one student, stores them and refreshes the list the student
 * came from. The constructor builds two read-only identity fields and two entry fields. The
 * confirm handler checks the amount against the row's sfbz value, writes the refund, reopens qtkcx
 * and closes the dialog as accepted. The current row of qtkcx decides who is refunded, so it must
 * not move while the dialog is open.
 */
#include "students/TFormxztk.h"

#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "students/LegacyRefunds.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxztk::TFormxztk(QWidget *owner) : EntryDialog(owner)
{
    setObjectName(QStringLiteral("Formxztk"));
    setWindowTitle(QStringLiteral("新增退款"));

    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    TypedText::acceptMoney(Edit3, TypedText::Sign::NotNegative);
    FormKit::enterMovesFocus({Edit1, Edit2, Edit3, Edit4});

    auto *form = new QGridLayout;
    FormKit::addRow(form, 0, QStringLiteral("学员编号"), Edit1);
    FormKit::addRow(form, 1, QStringLiteral("学员姓名"), Edit2);
    FormKit::addRow(form, 2, QStringLiteral("退款金额"), Edit3);
    FormKit::addRow(form, 3, QStringLiteral("退款原因"), Edit4);
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("确定"));
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spSkinButton2);
    buttons->addWidget(spSkinButton1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    // room for a longer reason without being dragged wider
    Edit4->setMinimumWidth(240);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormxztk::spSkinButton2Click);
    connect(spSkinButton1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxztk::spSkinButton2Click()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qtkcx;
        // With no current row there is nobody to refund, so the click does nothing and the dialog
        // stays open.
        if (!q.isOpen() || q.recNo() < 0)
            return;
        const std::optional<double> sfbz = LegacyRefunds::feeStandard(q.value(QStringLiteral("sfbz")));
        if (const auto problem = LegacyRefunds::checkAmount(Edit3->text(), sfbz))
            Msg::fail(this, *problem, Edit3);
        // The row's iid, not the displayed number or name, says whose refund this is; it has to be
        // read before the list is closed below.
        LegacyRefunds::record(*dbhouse, q.value(QStringLiteral("iid")), sfbz, Edit3->text(), Edit4->text());
        markSaved();
        q.close();
        q.open();
        Msg::show(this, QStringLiteral("退款成功！"));
        accept();
    });
}
