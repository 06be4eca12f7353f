/*
 * Changes an existing repair record through the shared repair dialog. fillFrom copies the list's
 * current row into the fields and remembers its iid in rowId; save updates that row with what
 * checkedRow returns, reopens the repair query and closes.
 */
#include "basedata/TFormxgwb.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

TFormxgwb::TFormxgwb(QWidget *owner)
    : RepairDialog(QStringLiteral("Formxgwb"), QStringLiteral("修改维修"), QStringLiteral("预计取车日期"),
                   QStringLiteral("收费金额"), owner)
{
}

void TFormxgwb::fillFrom(db::Query &list)
{
    fillWorkshopCombo();
    rowId = list.value(QStringLiteral("iid")).toLongLong();
    Cphm->setText(list.text(QStringLiteral("cphm")));
    Xlcmc->setEditText(list.text(QStringLiteral("Xlcmc")));
    Sxrq->setText(list.text(QStringLiteral("sxrq")));
    Jsr->setText(list.text(QStringLiteral("jsr")));
    Yjqcrq->setText(list.text(QStringLiteral("Yjqcrq")));
    Sxyy->setText(list.text(QStringLiteral("sxyy")));
    bz->setText(list.text(QStringLiteral("bz")));
    sfje->setText(list.text(QStringLiteral("sfje")));
    // The flag is stored as text: 是 ticks the box, anything else, an empty value included, leaves
    // it clear.
    Sflxby->setChecked(list.text(QStringLiteral("Sflxby")) == QStringLiteral("是"));
    jlxm->setText(list.text(QStringLiteral("jlxm")));
}

void TFormxgwb::save()
{
    RepairRecords::update(dbhouse->qins, rowId, checkedRow());
    // The reopen follows the update so the list shows the new values.
    RepairRecords::openAll(dbhouse->qwbcx);
    notifyListReopened();
    Msg::show(this, QStringLiteral("修改成功！"));
    accept();
}
