/*
 * Lists vehicles from the register and opens the dialogs that add or modify one. Opening and
 * deleting go through VehicleRegister, with dbhouse's qclcx as the list and qdel for the delete.
 * Unlike the insurance list, it replaces the base class's deleteClick() and splits the work into
 * two guarded steps, so that the list is brought up to date even after a failed delete.
 */
#include "basedata/TFormclcx.h"

#include "basedata/TFormxgcl2.h"
#include "basedata/TFormxzcl2.h"
#include "basedata/VehicleRegister.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/PickList.h"

#include <QLineEdit>

namespace {
QVector<GridColumn> columns()
{
    return {{QStringLiteral("cphm"), QStringLiteral("车牌号码"), 90},  {QStringLiteral("cx"), QStringLiteral("车型"), 70},
            {QStringLiteral("clmc"), QStringLiteral("车辆名称"), 90},  {QStringLiteral("Gmrq"), QStringLiteral("购买日期"), 85},
            {QStringLiteral("Fdjh"), QStringLiteral("发动机号"), 100}, {QStringLiteral("Cjh"), QStringLiteral("车架号"), 120},
            {QStringLiteral("syr"), QStringLiteral("使用人"), 70},     {QStringLiteral("Djrq"), QStringLiteral("登记日期"), 85},
            {QStringLiteral("pl"), QStringLiteral("排量"), 60},        {QStringLiteral("clys"), QStringLiteral("颜色"), 60},
            {QStringLiteral("bz"), QStringLiteral("备注"), 120}};
}
} // namespace

TFormclcx::TFormclcx(QWidget *parent)
    : VehicleRecordList(QStringLiteral("Formclcx"), QStringLiteral("车辆查询信息"), &Tdbhouse::qclcx, columns(),
                        {QStringLiteral("车牌号码"), QStringLiteral("登记日期从")}, parent)
{
}

TFormclcx::~TFormclcx()
{
    if (Formclcx == this)
        Formclcx = nullptr;
}

void TFormclcx::openDefault()
{
    const QDate today = QDate::currentDate();
    Edit2->setText(DateField::toText(today.addDays(-180)));
    Edit3->setText(DateField::toText(today));
    // A plate already typed in Edit1 still narrows the default list, while both dates are reset.
    // On 2024-06-29 the range starts at 2024-01-01, 180 days earlier.
    VehicleRegister::openList(list(), Edit1->text(), today.addDays(-180), today);
}

void TFormclcx::runQuery(const QString &plate, const QDate &from, const QDate &to)
{
    VehicleRegister::openList(list(), plate, from, to);
}

void TFormclcx::runNewDialog()
{
    TFormxzcl2 dlg(this);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg, Relocate::None);
}

void TFormclcx::runModifyDialog()
{
    db::Query *stored = storedCurrent(QStringLiteral("jx_clb"));
    // With no stored record there is nothing to fill the dialog from, so it is not opened.
    if (!stored)
        return;
    TFormxgcl2 dlg(this);
    dlg.fillFrom(*stored);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg);
}

void TFormclcx::deleteClick()
{
    // Becomes true only after the confirmation call has returned normally. It lives outside the
    // guarded block so that the second block can tell a refusal from a delete that was tried.
    bool asked = false;
    Msg::guard(this, [this, &asked] {
        const bool row = listHasRows();
        // On an empty list the plate in the question is blank, and the row test further down then
        // skips the delete.
        const QString plate = row ? list().text(QStringLiteral("cphm")) : QString();
        Msg::confirmDestructiveOrAbort(this, QStringLiteral("您确定要删除车牌号码为：") + plate + QStringLiteral("的记录吗？"));
        asked = true;
        if (row)
            removeRecord(list().value(QStringLiteral("iid")).toLongLong());
    });
    // a delete that failed half way may still have changed the rows
    Msg::guard(this, [this, asked] {
        // After a refusal the rows cannot have changed through this method, so the query is left
        // open as it is; listReopened() still runs.
        if (asked)
            PickList::reopen(list());
        listReopened();
    });
}

void TFormclcx::removeRecord(qint64 iid)
{
    VehicleRegister::remove(dbhouse->qdel, iid);
}
