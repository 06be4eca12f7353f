/*
 * Lays out an empty field grid above the save and return buttons and runs the save sequence.
 * Derived dialogs add their rows to m_form and supply save().
 */
#include "basedata/VehicleRecordDialog.h"

#include "core/FormKit.h"
#include "core/Msg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

VehicleRecordDialog::VehicleRecordDialog(const QString &objectName, const QString &caption, QWidget *owner)
    : EntryDialog(owner)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    auto *lay = new QVBoxLayout(this);
    m_form = new QGridLayout;
    lay->addLayout(m_form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("保存"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("返回"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    lay->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &VehicleRecordDialog::saveClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void VehicleRecordDialog::saveClick()
{
    // The order matters: markSaved is reached only when save() returns normally, so a refused
    // entry is not marked as saved.
    Msg::guard(this, [this] {
        save(); // a refusal ends the handler here
        markSaved();
    });
}

void VehicleRecordDialog::notifyListReopened()
{
    // The callback is optional; calling an empty std::function would throw, so it is tested first.
    if (listReopened)
        listReopened();
}
