/*
 * Lists vehicle inspection records of one of two kinds, chosen by the shared flag InspectionMode,
 * which decides both the grid titles and the records queried. VehicleRecordList provides the
 * window and the search fields, and the overrides here supply the record-specific steps: opening,
 * querying, removing and running the dialogs.
 */
#include "basedata/TFormnjcx.h"

#include "basedata/InspectionRecords.h"
#include "basedata/TFormxgnj.h"
#include "basedata/TFormxznj.h"
#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QLineEdit>

// The kind's name is the prefix of three titles: if k is 年检, they read 年检号, 年检日期 and 年检费用. Being
// static, it can be called before the base class is constructed.
QVector<GridColumn> TFormnjcx::columnsFor(bool inspectionMode)
{
    const QString k = InspectionRecords::kind(inspectionMode);
    // the list keeps handler and coach apart: the sixth column is the coach
    return {{QStringLiteral("Cphm"), QStringLiteral("车牌号"), 90},
            {QStringLiteral("Njh"), k + QStringLiteral("号"), 100},
            {QStringLiteral("Njrq"), k + QStringLiteral("日期"), 85},
            {QStringLiteral("Njfy"), k + QStringLiteral("费用"), 70},
            {QStringLiteral("Cgsmc"), QStringLiteral("单位名称"), 110},
            {QStringLiteral("jlxm"), QStringLiteral("教练姓名"), 70},
            {QStringLiteral("Dqrq"), QStringLiteral("到期日期"), 85},
            {QStringLiteral("Bz"), QStringLiteral("备注"), 120},
            {QStringLiteral("czy"), QStringLiteral("操作员"), 60}};
}

TFormnjcx::TFormnjcx(QWidget *parent)
    : VehicleRecordList(QStringLiteral("Formnjcx"), QStringLiteral("年检查询"), &Tdbhouse::qnjcx, columnsFor(InspectionMode),
                        {QStringLiteral("车牌号"), QStringLiteral("日期从")}, parent)
{
}

TFormnjcx::~TFormnjcx()
{
    if (Formnjcx == this)
        Formnjcx = nullptr;
}

void TFormnjcx::openDefault()
{
    // Read once, so that the date fields and the query agree even around midnight.
    const QDate today = QDate::currentDate();
    // The span is 360 days, not a calendar year: from 31 December of a common year it reaches back
    // to 5 January.
    Edit2->setText(DateField::toText(today.addDays(-360)));
    Edit3->setText(DateField::toText(today));
    InspectionRecords::openDefault(list(), InspectionMode, today);
    // The columns are set again because InspectionMode may have changed since the constructor
    // chose the titles.
    DBGrid1->setQuery(&list(), columnsFor(InspectionMode));
}

void TFormnjcx::runQuery(const QString &plate, const QDate &from, const QDate &to)
{
    InspectionRecords::openQuery(list(), plate, InspectionMode, from, to);
}

void TFormnjcx::runNewDialog()
{
    TFormxznj dlg(this);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg, Relocate::None);
}

void TFormnjcx::runModifyDialog()
{
    db::Query *stored = storedCurrent(QStringLiteral("cl_yjjlb"));
    if (!stored)
        return;
    TFormxgnj dlg(this);
    dlg.fillFrom(*stored);
    dlg.listReopened = [this] { listReopened(); };
    runDialog(dlg);
}

void TFormnjcx::removeRecord(qint64 iid)
{
    InspectionRecords::remove(dbhouse->qup, iid);
}
