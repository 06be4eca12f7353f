/*
 * Edits one vehicle in the form of VehicleEditDialog with the plate locked. fillFrom records the
 * row id, and save writes to that id, reopens the vehicle list, notifies the owner and accepts.
 */
#include "basedata/TFormxgcl2.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/PickList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TFormxgcl2::TFormxgcl2(QWidget *owner)
    : VehicleEditDialog(QStringLiteral("Formxgcl2"), QStringLiteral("车辆信息修改"), owner)
{
    cphm->setReadOnly(true);
    btnGmrq->hide();
}

void TFormxgcl2::fillFrom(db::Query &list)
{
    fillCodeCombos();
    fillCoachCombo();
    // Needs both a row and a valid position. Without them the fields become empty and rowId is 0,
    // so no value is read from a missing row.
    const bool row = PickList::hasRows(list) && list.recNo() >= 0;
    auto text = [&](const char *f) { return row ? list.text(QString::fromLatin1(f)) : QString(); };
    rowId = row ? list.value(QStringLiteral("iid")).toLongLong() : 0;
    cphm->setText(text("cphm"));
    cx->setEditText(text("cx"));
    clmc->setText(text("clmc"));
    Gmrq->setText(text("gmrq"));
    Fdjh->setText(text("fdjh"));
    Cjh->setText(text("cjh"));
    syr->setEditText(text("syr"));
    clys->setEditText(text("clys"));
    pl->setText(text("pl"));
    bz->setText(text("bz"));
}

void TFormxgcl2::save()
{
    const VehicleRow v = readRow();
    VehicleRegister::update(dbhouse->qup, rowId, v);
    PickList::reopen(dbhouse->qclcx);
    notifyListReopened();
    Msg::show(this, QStringLiteral("数据保存成功！"));
    accept();
}
