/*
 * Lists the learner-vehicle types with their fee and trainee cap, and lets the user search, add,
 * delete and export them. The buttons work on the shared query behind list(), which firstShown
 * opens and a search replaces. Adding is left to a dialog that inserts the rows itself and then
 * tells this window that the list was reopened.
 */
#include "basedata/TFormxxcx.h"

#include "basedata/LearnerVehicleTypes.h"
#include "basedata/TFormxzcx.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"

#include <QLineEdit>
#include <QPushButton>

TFormxxcx::TFormxxcx(QWidget *parent) : ListWindow({&Tdbhouse::qxxcx, QStringLiteral("Formxxcx"), QStringLiteral("学习车型")}, parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学习车型"));
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("收费标准"));
    TypedText::acceptMoney(Edit2);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("删除"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"));
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"));
    DBGrid1->setQuery(&list(), {{QStringLiteral("xxcx"), QStringLiteral("学习车型"), 120},
                                {QStringLiteral("sfbz"), QStringLiteral("收费标准"), 90, true, true},
                                {QStringLiteral("bz"), QStringLiteral("备注"), 220},
                                {QStringLiteral("sx"), QStringLiteral("在训人数上限"), 100}});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxxcx::searchClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxxcx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxxcx::deleteClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxxcx::exportClick);
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);
}

TFormxxcx::~TFormxxcx()
{
    // The entry dialog uses this global when its parent is no list window, so a destroyed window
    // must not stay in it. A pointer that has moved on to another window is left alone.
    if (Formxxcx == this)
        Formxxcx = nullptr;
}

void TFormxxcx::firstShown()
{
    LearnerVehicleTypes::openAll(list());
}

void TFormxxcx::searchClick()
{
    Msg::guard(this, [this] {
        // The fee reaches the search through inField, which is tied to Edit2, while the type is
        // read straight from Edit1. listReopened follows only a search that has come back
        // normally.
        TypedText::inField(this, Edit2, [this](const QString &fee) { LearnerVehicleTypes::search(list(), Edit1->text(), fee); });
        listReopened();
    });
}

void TFormxxcx::newClick()
{
    Msg::guard(this, [this] {
        // The dialog lives on the stack for this one call, so its fields, the cap included, start
        // afresh with each click on the button.
        TFormxzcx dlg(this);
        runDialog(dlg, Relocate::None);
    });
}

void TFormxxcx::deleteClick()
{
    // Both the question and the iid come from the current row, so an empty list ends here without
    // a prompt.
    if (!listHasRows())
        return;
    deleteCurrent(
        QStringLiteral("您确定要删除") + list().text(QStringLiteral("xxcx")) + QStringLiteral("记录吗？"),
        [this] { LearnerVehicleTypes::remove(dbhouse->adoacccon, list().value(QStringLiteral("iid")).toLongLong()); },
        [this] { list().open(); });
}

void TFormxxcx::exportClick()
{
    Msg::guard(this, [this] {
        // An empty list produces no export.
        if (listHasRows())
            ExportGridToExcel(DBGrid1);
    });
}
