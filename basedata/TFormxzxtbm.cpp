/*
 * Adds system codes one after another. Leaving the name or the initials field derives the initials
 * from the name; okClick then validates the entry against the database, inserts it, reopens the
 * code query and tells the list window. The dialog stays open with the category kept, ready for
 * the next code of the same kind.
 */
#include "basedata/TFormxzxtbm.h"

#include "basedata/SystemCodes.h"
#include "basedata/TFormxtbmcx.h"
#include "core/FormKit.h"
#include "core/ListWindow.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Pinyin.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzxtbm::TFormxzxtbm(QWidget *parent) : EntryDialog(parent)
{
    setObjectName(QStringLiteral("Formxzxtbm"));
    setWindowTitle(QStringLiteral("新增系统编码"));

    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox1->addItems(SystemCodes::categories());

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编码"), Edit1);
    form->addRow(QStringLiteral("名称"), Edit2);
    form->addRow(QStringLiteral("拼音助记符"), Edit3);
    form->addRow(QStringLiteral("名称类别"), ComboBox1);

    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("确定"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("取消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);

    FormKit::enterMovesFocus({Edit1, Edit2, Edit3, ComboBox1});
    // Both edits send their events through eventFilter, which is where the initials are computed;
    // without these two calls the field would stay as typed.
    Edit2->installEventFilter(this);
    Edit3->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxzxtbm::okClick);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxzxtbm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A fresh show starts without a category, whereas saving leaves the chosen one in place.
    ComboBox1->setEditText(QString());
    Edit1->clear();
    Edit2->clear();
    Edit3->clear();
    Edit1->setFocus();
}

bool TFormxzxtbm::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the initials recomputes them too, so hand-typed initials do not stay
    if (event->type() == QEvent::FocusOut && (watched == Edit2 || watched == Edit3))
        presetInitials();
    // The event is passed on, so the edit still handles its own loss of focus.
    return QDialog::eventFilter(watched, event);
}

void TFormxzxtbm::presetInitials()
{
    // With an empty name, hand-typed initials are left alone.
    if (!Edit2->text().isEmpty())
        Edit3->setText(GetPinyinInitials(Edit2->text()));
}

void TFormxzxtbm::okClick()
{
    Msg::guard(this, [this] {
        const SystemCodes::Entry e{Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()};
        const SystemCodes::Check check = SystemCodes::validate(dbhouse->adoacccon, e);
        switch (check) {
        // The refusing cases have no break and rely on Msg::fail not returning; if it did, control
        // would run on into the next case.
        case SystemCodes::Check::NameEmpty: Msg::fail(this, SystemCodes::message(check), Edit2);
        case SystemCodes::Check::CategoryEmpty: Msg::fail(this, SystemCodes::message(check), ComboBox1);
        // A duplicate name is refused without naming a field to focus.
        case SystemCodes::Check::NameDuplicate: Msg::fail(this, SystemCodes::message(check));
        case SystemCodes::Check::Ok: break;
        }
        SystemCodes::insert(dbhouse->adoacccon, e);
        markSaved();
        SystemCodes::openAll(dbhouse->qbmcx);
        // A parent that is a list window is told first; failing that, the global code window if it
        // exists. With neither, the query is still reopened.
        if (auto *owner = qobject_cast<ListWindow *>(parentWidget()))
            owner->listReopened();
        else if (Formxtbmcx)
            Formxtbmcx->listReopened();
        // ComboBox1 is left out on purpose of the entry loop: its text serves the next code.
        Edit1->clear();
        Edit2->clear();
        Edit3->clear();
        Edit1->setFocus();
    });
}
