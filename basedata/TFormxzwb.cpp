/*
 * Takes in a new repair record. Each show empties the form, sets Sxrq to today and reloads the
 * workshops; save inserts the checked row, reopens the list, reports success and closes.
 */
#include "basedata/TFormxzwb.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"

#include <QCheckBox>
#include <QLineEdit>

TFormxzwb::TFormxzwb(QWidget *owner)
    : RepairDialog(QStringLiteral("Formxzwb"), QStringLiteral("新增维修"), QStringLiteral("取车日期"),
                   QStringLiteral("维修费用"), owner)
{
}

void TFormxzwb::showEvent(QShowEvent *event)
{
    RepairDialog::showEvent(event);
    Msg::guard(this, [this] {
        for (QLineEdit *e : {Cphm, Jsr, Yjqcrq, Sxyy, bz, jlxm, sfje})
            e->clear();
        Sflxby->setChecked(false);
        Sxrq->setText(DateField::toText(QDate::currentDate()));
        fillWorkshopCombo();
    });
}

void TFormxzwb::save()
{
    // checkedRow is evaluated before insert runs, so a refused form stores nothing.
    RepairRecords::insert(dbhouse->qins, checkedRow());
    RepairRecords::openAll(dbhouse->qwbcx);
    notifyListReopened();
    Msg::show(this, QStringLiteral("数据保存成功！"));
    accept();
}
