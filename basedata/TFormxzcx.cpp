/*
 * Enters learner-vehicle types one after another. okClick collects the four texts into an Entry,
 * has it validated, inserts it, reopens the type query and tells the list window, then empties all
 * but the cap for the next type. The work runs inside Msg::guard, and a refusal leaves through
 * Msg::fail before anything is stored or cleared.
 */
#include "basedata/TFormxzcx.h"

#include "basedata/LearnerVehicleTypes.h"
#include "basedata/TFormxxcx.h"
#include "core/FormKit.h"
#include "core/ListWindow.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TFormxzcx::TFormxzcx(QWidget *parent) : EntryDialog(parent)
{
    setObjectName(QStringLiteral("Formxzcx"));
    setWindowTitle(QStringLiteral("新增学习车型"));

    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    // the cap takes digits only
    TypedText::acceptMoney(Edit2);
    TypedText::acceptCount(Edit4);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("学习车型"), Edit1);
    form->addRow(QStringLiteral("收费标准"), Edit2);
    form->addRow(QStringLiteral("    备注"), Edit3);
    form->addRow(QStringLiteral("在训学员上限"), Edit4);

    QLabel *hint1 = FormKit::label(this, QStringLiteral("提示：设置在训人员上限目的是为了当一个教练在训人员少于"));
    QLabel *hint2 = FormKit::label(this, QStringLiteral("指定上限数值时，排队学员会自动填充！"));
    for (QLabel *l : {hint1, hint2})
        l->setStyleSheet(QStringLiteral("color: red;"));

    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(hint1);
    lay->addWidget(hint2);
    lay->addLayout(buttons);

    // Edit4 is left out of the Enter chain, which ends at the remark.
    FormKit::enterMovesFocus({Edit1, Edit2, Edit3});
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzcx::okClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzcx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Edit4 is not cleared here either, so the cap survives hiding and showing the same dialog.
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

void TFormxzcx::okClick()
{
    Msg::guard(this, [this] {
        const LearnerVehicleTypes::Entry e{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()};
        const QString refusal = LearnerVehicleTypes::validate(e);
        if (!refusal.isEmpty()) {
            // Chooses the field to correct. With no usable name it is Edit1; with a name but a
            // blank fee it is Edit2; for another refusal, such as one about the cap, no field is
            // passed.
            QWidget *focus = !TypedText::name(e.xxcx) ? Edit1 : TypedText::isBlank(e.sfbz) ? Edit2 : nullptr;
            Msg::fail(this, refusal, focus);
        }
        // The converted fee and cap are thrown away, since insert takes the entry itself. The
        // calls are there so that a text which cannot be converted is refused at its own field
        // before the insert.
        TypedText::inField(this, Edit2, [&e](const QString &) { return LearnerVehicleTypes::fee(e); });
        TypedText::inField(this, Edit4, [&e](const QString &) { return LearnerVehicleTypes::cap(e); });
        LearnerVehicleTypes::insert(dbhouse->adoacccon, e);
        markSaved();
        // The query is reopened before a window is told, so the grid finds the new row.
        LearnerVehicleTypes::openAll(dbhouse->qxxcx);
        // The parent is notified if it is a list window. Otherwise the global type window is used
        // if there is one; with neither, only the query has been refreshed.
        if (auto *owner = qobject_cast<ListWindow *>(parentWidget()))
            owner->listReopened();
        else if (Formxxcx)
            Formxxcx->listReopened();
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        Edit1->setFocus();
    });
}
