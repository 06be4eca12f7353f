/*
 * Fills in what a VehicleRecordList leaves open for insurance records: columns, queries, the two
 * dialogs and the delete. The base class is given dbhouse's qbxcx, and the overrides open it
 * through InsuranceRecords. Each dialog reports a reopened list through a callback that is passed
 * on to this window.
 */
#include "basedata/TFormbxcx.h"

#include "basedata/InsuranceRecords.h"
#include "basedata/TFormxgbx.h"
#include "basedata/TFormxzbx.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QLineEdit>

namespace {
QVector<GridColumn> columns()
{
    return {{QStringLiteral("Cphm"), QStringLiteral("车牌号"), 90},     {QStringLiteral("Bsdh"), QStringLiteral("单号"), 100},
            {QStringLiteral("Tbrq"), QStringLiteral("投保日期"), 85},   {QStringLiteral("Bszl"), QStringLiteral("项目种类"), 80},
            {QStringLiteral("Bsgsmc"), QStringLiteral("公司名称"), 110}, {QStringLiteral("Tbje"), QStringLiteral("金额"), 70},
            {QStringLiteral("Jsr"), QStringLiteral("经手人"), 70},      {QStringLiteral("Dqrq"), QStringLiteral("到期日期"), 85},
            {QStringLiteral("sscd"), QStringLiteral("所属车队"), 70},   {QStringLiteral("czy"), QStringLiteral("操作员"), 60}};
}
} // namespace

TFormbxcx::TFormbxcx(QWidget *parent)
    : VehicleRecordList(QStringLiteral("Formbxcx"), QStringLiteral("保险信息"), &Tdbhouse::qbxcx, columns(),
                        {QStringLiteral("车牌号"), QStringLiteral("日期从")}, parent)
{
}

TFormbxcx::~TFormbxcx()
{
    if (Formbxcx == this)
        Formbxcx = nullptr;
}

void TFormbxcx::openDefault()
{
    // The date is read once, so the edits and the query agree even around midnight. For 2024-12-31
    // the range starts at 2024-01-06, 360 days earlier.
    const QDate today = QDate::currentDate();
    Edit2->setText(DateField::toText(today.addDays(-360)));
    Edit3->setText(DateField::toText(today));
    InsuranceRecords::openDefault(list(), today, 360);
}

void TFormbxcx::runQuery(const QString &plate, const QDate &from, const QDate &to)
{
    InsuranceRecords::openQuery(list(), plate, from, to);
}

void TFormbxcx::runNewDialog()
{
    TFormxzbx dlg(this);
    // The callback has to be in place before runDialog(), because the dialog lives on the stack
    // and is gone when this method returns.
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg, Relocate::None);
}

void TFormbxcx::runModifyDialog()
{
    // A null result ends the edit before a dialog is built, since fillFrom() needs a record to
    // read from.
    db::Query *stored = storedCurrent(QStringLiteral("cl_bxjlb"));
    if (!stored)
        return;
    TFormxgbx dlg(this);
    dlg.fillFrom(*stored);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg);
}

void TFormbxcx::removeRecord(qint64 iid)
{
    InsuranceRecords::remove(dbhouse->adoacccon, dbhouse->qup, iid);
}
