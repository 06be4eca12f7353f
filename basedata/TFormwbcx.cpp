/*
 * Lists the vehicle repair records of Tdbhouse::qwbcx on the frame that VehicleRecordList
 * provides. The overrides pass opening, searching and removing to RepairRecords and run the new
 * and modify dialogs, which tell the window through a callback when the list was reopened.
 */
#include "basedata/TFormwbcx.h"

#include "basedata/RepairRecords.h"
#include "basedata/TFormxgwb.h"
#include "basedata/TFormxzwb.h"
#include "core/Tdbhouse.h"

namespace {
// A free function, so the constructor can pass its result to the base class.
QVector<GridColumn> columns()
{
    return {{QStringLiteral("Cphm"), QStringLiteral("车牌号码"), 90},  {QStringLiteral("Sflxby"), QStringLiteral("是否例行保养"), 90},
            {QStringLiteral("Xlcmc"), QStringLiteral("修理厂名称"), 110}, {QStringLiteral("Sxrq"), QStringLiteral("送修日期"), 85},
            {QStringLiteral("Jsr"), QStringLiteral("经手人"), 70},     {QStringLiteral("Yjqcrq"), QStringLiteral("取车日期"), 85},
            {QStringLiteral("sfje"), QStringLiteral("收费金额"), 70},  {QStringLiteral("Sxyy"), QStringLiteral("送修原因"), 120},
            {QStringLiteral("bz"), QStringLiteral("备注"), 120}};
}
} // namespace

TFormwbcx::TFormwbcx(QWidget *parent)
    : VehicleRecordList(QStringLiteral("Formwbcx"), QStringLiteral("维修信息管理"), &Tdbhouse::qwbcx, columns(),
                        {QStringLiteral("车牌号码"), QStringLiteral("送修日期从")}, parent)
{
}

TFormwbcx::~TFormwbcx()
{
    if (Formwbcx == this)
        Formwbcx = nullptr;
}

void TFormwbcx::openDefault()
{
    RepairRecords::openAll(list());
}

void TFormwbcx::runQuery(const QString &plate, const QDate &from, const QDate &to)
{
    RepairRecords::openQuery(list(), plate, from, to);
}

void TFormwbcx::runNewDialog()
{
    TFormxzwb dlg(this);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg, Relocate::None);
}

void TFormwbcx::runModifyDialog()
{
    // The dialog edits the cl_wbjlb row returned here; null means no dialog.
    db::Query *stored = storedCurrent(QStringLiteral("cl_wbjlb"));
    if (!stored)
        return;
    TFormxgwb dlg(this);
    dlg.fillFrom(*stored);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg);
}

void TFormwbcx::removeRecord(qint64 iid)
{
    // Removal runs on qup, leaving the query behind the grid untouched; this method does not
    // reopen the list.
    RepairRecords::remove(dbhouse->qup, iid);
}
