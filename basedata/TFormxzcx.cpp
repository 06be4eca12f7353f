#include "basedata/TFormxzcx.h"

#include "basedata/CodeListWindow.h"
#include "basedata/EnterFocusChain.h"
#include "basedata/LearnerVehicleTypes.h"
#include "basedata/TFormxxcx.h"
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

TFormxzcx::TFormxzcx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formxzcx"));
    setWindowTitle(QStringLiteral("新增学习车型"));

    auto makeEdit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit1 = makeEdit("Edit1");
    Edit2 = makeEdit("Edit2");
    Edit3 = makeEdit("Edit3");
    Edit4 = makeEdit("Edit4");
    // the cap takes digits only
    TypedText::acceptMoney(Edit2);
    TypedText::acceptCount(Edit4);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("学习车型"), Edit1);
    form->addRow(QStringLiteral("收费标准"), Edit2);
    form->addRow(QStringLiteral("    备注"), Edit3);
    form->addRow(QStringLiteral("在训学员上限"), Edit4);

    auto *hint1 = new QLabel(QStringLiteral("提示：设置在训人员上限目的是为了当一个教练在训人员少于"), this);
    auto *hint2 = new QLabel(QStringLiteral("指定上限数值时，排队学员会自动填充！"), this);
    for (QLabel *l : {hint1, hint2})
        l->setStyleSheet(QStringLiteral("color: red;"));

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(hint1);
    lay->addWidget(hint2);
    lay->addLayout(buttons);

    EnterFocusChain::install({Edit1, Edit2, Edit3});
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzcx::okClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzcx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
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
            QWidget *focus = !TypedText::name(e.xxcx) ? Edit1 : TypedText::isBlank(e.sfbz) ? Edit2 : nullptr;
            Msg::fail(this, refusal, focus);
        }
        TypedText::inField(this, Edit2, [&e](const QString &) { return LearnerVehicleTypes::fee(e); });
        TypedText::inField(this, Edit4, [&e](const QString &) { return LearnerVehicleTypes::cap(e); });
        LearnerVehicleTypes::insert(dbhouse->adoacccon, e);
        LearnerVehicleTypes::openAll(dbhouse->qxxcx);
        if (auto *owner = qobject_cast<CodeListWindow *>(parentWidget()))
            owner->listReopened();
        else if (Formxxcx)
            Formxxcx->listReopened();
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        Edit1->setFocus();
    });
}
