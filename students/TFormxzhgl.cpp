/*
 * Edits one pass-rate record: coach, subject, head counts, rate, date and branch. iniClick starts
 * a new record and loadFrom takes over an existing one; m_iid tells the two apart and goes along
 * to PassRateRecords::save. Changes to the counts pass through comslClick, where
 * PassRateRecords::recompute brings counts and rate into line. Saving validates, writes, re-runs
 * the list in qhgtj, and then either closes the dialog after a change or resets it for the next
 * new record.
 */
#include "students/TFormxzhgl.h"

#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/TFormdcjlxx.h"
#include "core/helpers/VoucherNo.h"
#include "core/FormKit.h"
#include "core/helpers/TypedText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds and connects the controls but loads nothing. The number, today's date and the choices of
// both combo boxes come from iniClick, and an existing record from loadFrom.
TFormxzhgl::TFormxzhgl(QWidget *owner) : EntryDialog(owner)
{
    setObjectName(QStringLiteral("Formxzhgl"));
    setWindowTitle(QStringLiteral("编辑合格率"));
    setModal(true);

    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"));
    Edit6 = FormKit::edit(this, QStringLiteral("Edit6"), 10);
    // Never shown: it only carries the record number from iniClick or loadFrom to readRecord.
    edjh = FormKit::edit(this, QStringLiteral("edjh"));
    edjh->setReadOnly(true);
    edjh->hide();
    BitBtn4 = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    // shown while the date has the focus; the date is typed
    BitBtn1 = FormKit::dateButton(Edit6, QStringLiteral("BitBtn1"));
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        TypedText::acceptCount(e);
    TypedText::acceptDecimal(Edit5, TypedText::Sign::NotNegative);
    TypedText::acceptDate(Edit6);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox2 = FormKit::combo(this, QStringLiteral("ComboBox2"));
    for (QComboBox *c : {ComboBox1, ComboBox2})
        c->setMinimumWidth(120);
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    // Hidden buttons that stay connected, so a click sent to them by code runs iniClick or
    // comslClick.
    ini = FormKit::button(this, QStringLiteral("ini"), QStringLiteral("ini"));
    comsl = FormKit::button(this, QStringLiteral("comsl"), QStringLiteral("comsl"));
    ini->hide();
    comsl->hide();

    const QString note = QStringLiteral("(没有的可以直接输入，输入过一次会自动保存)");
    auto *g = new QGridLayout;
    FormKit::addRow(g, 0, QStringLiteral("教练姓名"), Edit1, BitBtn4);
    FormKit::addRow(g, 1, QStringLiteral("科目名称"), ComboBox1, FormKit::label(this, note));
    FormKit::addRow(g, 2, QStringLiteral("总人数"), Edit2);
    FormKit::addRow(g, 3, QStringLiteral("合格人数"), Edit3);
    FormKit::addRow(g, 4, QStringLiteral("未合格人数"), Edit4);
    FormKit::addRow(g, 5, QStringLiteral("合格率"), Edit5, FormKit::label(this, QStringLiteral("%")));
    FormKit::addRow(g, 6, QStringLiteral("登记日期"), Edit6, BitBtn1);
    FormKit::addRow(g, 7, QStringLiteral("分校名称"), ComboBox2, FormKit::label(this, note));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(buttons);

    // textChanged also fires when code sets the text, so iniClick and loadFrom set off the
    // recompute as well. Edit5 is left out on purpose of this loop, which means that typing a rate
    // does not recompute anything while it is being typed.
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        connect(e, &QLineEdit::textChanged, this, &TFormxzhgl::comslClick);
    connect(comsl, &QPushButton::clicked, this, &TFormxzhgl::comslClick);
    connect(ini, &QPushButton::clicked, this, &TFormxzhgl::iniClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzhgl::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxzhgl::BitBtn4Click);
}

void TFormxzhgl::comslClick()
{
    // writing the fields changes them again; one pass is enough
    if (m_recomputing)
        return;
    m_recomputing = true;
    PassRateRecords::Counts c{Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()};
    PassRateRecords::recompute(c);
    // Both arrays must keep the same order, since index i pairs a field with its value.
    QLineEdit *fields[] = {Edit2, Edit3, Edit4, Edit5};
    const QString values[] = {c.total, c.passed, c.failed, c.rate};
    // Writes only what differs, because setText() would move the cursor to the end of the field in
    // which the operator is typing.
    for (int i = 0; i < 4; ++i)
        if (fields[i]->text() != values[i])
            fields[i]->setText(values[i]);
    // Without this reset the check at the top would turn away every later recompute.
    m_recomputing = false;
}

void TFormxzhgl::iniClick()
{
    Msg::guard(this, [this] {
        // Forgets the record saved or loaded before, so that the next save is not taken for a
        // change to it.
        m_iid = QVariant();
        // Clearing a field that is already blank sends no textChanged, hence the explicit
        // recompute below.
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
            e->clear();
        // the counts clear through the recompute (1 examinee, 0 passed, 1 failed)
        // and the rate follows them, so a fresh record can be saved as it opens
        comslClick();
        Edit6->setText(DateText(QDate::currentDate()));
        edjh->setText(NewPassRateNo());
        ComboBox1->clear();
        // Read again on each reset, so the choices are current for every new record.
        ComboBox1->addItems(PassRateRecords::subjects(dbhouse->qcx));
        // Adding items to an empty combo box selects the first one. Blanking the text keeps that
        // subject from being saved without having been chosen.
        ComboBox1->setEditText(QString());
        ComboBox2->clear();
        ComboBox2->addItems(PassRateRecords::branches(dbhouse->qcx));
        ComboBox2->setEditText(QString());
    });
}

PassRateRecords::Record TFormxzhgl::readRecord() const
{
    return {edjh->text(),
            Edit1->text(),
            {Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()},
            Edit6->text(),
            ComboBox1->currentText(),
            ComboBox2->currentText(),
            m_iid};
}

void TFormxzhgl::BitBtn2Click()
{
    Msg::guard(this, [this] {
        // a cleared rate is the one of the counts shown
        if (TypedText::isBlank(Edit5->text()))
            comslClick();
        const PassRateRecords::Record r = readRecord();
        // The result is empty when the record is in order; otherwise it names the field at fault,
        // which the switch turns into the control that should get the focus.
        if (auto p = PassRateRecords::validate(r)) {
            QWidget *focus = nullptr;
            switch (p->field) {
            case PassRateRecords::Field::Coach:
                focus = Edit1;
                break;
            case PassRateRecords::Field::Total:
                focus = Edit2;
                break;
            case PassRateRecords::Field::Passed:
                focus = Edit3;
                break;
            case PassRateRecords::Field::Failed:
                focus = Edit4;
                break;
            case PassRateRecords::Field::Rate:
                focus = Edit5;
                break;
            case PassRateRecords::Field::Date:
                focus = Edit6;
                break;
            case PassRateRecords::Field::Subject:
                focus = ComboBox1;
                break;
            case PassRateRecords::Field::Branch:
                focus = ComboBox2;
                break;
            }
            // Saving relies on Msg::fail leaving the lambda here, since no return follows.
            Msg::fail(this, p->message, focus);
        }
        // Setting the text also runs comslClick through textChanged, which may adjust the other
        // fields. That is why the record is read afresh for save instead of reusing r.
        if (Edit4->text().isEmpty())
            Edit4->setText(QStringLiteral("0"));
        const bool changed = PassRateRecords::save(*dbhouse, readRecord());
        // Reached only when save has not thrown, so a failed save does not mark the entry as
        // saved.
        markSaved();
        db::Query &list = dbhouse->qhgtj;
        // An empty statement means that the list has not been set up, and there is nothing to
        // re-run. Closing and opening runs the same statement again and brings in the saved
        // record.
        if (!list.sql().isEmpty()) {
            list.close();
            list.open();
        }
        // True means that an existing record was changed, and the dialog closes. For a new one it
        // stays open with a new number, ready for the next entry.
        if (changed) {
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
        } else {
            Msg::show(this, QStringLiteral("新增成功！"));
            iniClick();
        }
    });
}

void TFormxzhgl::BitBtn4Click()
{
    Msg::guard(this, [this] {
        TFormdcjlxx dlg(this);
        if (dlg.exec() == QDialog::Accepted) {
            // The dialog leaves its choice as the current row of qdcjl, so the name must be copied
            // before the query is closed below. That close also runs after a cancel.
            db::Query &q = dbhouse->qdcjl;
            if (q.isOpen() && !q.isEmpty())
                Edit1->setText(q.text(QStringLiteral("jlxm")));
            ComboBox1->setFocus();
        }
        dbhouse->qdcjl.close();
    });
}

void TFormxzhgl::loadFrom(const db::Query &list)
{
    // Keeps the row's key, which readRecord passes on with the edited values.
    m_iid = list.value(QStringLiteral("iid"));
    edjh->setText(list.text(QStringLiteral("djh")));
    Edit1->setText(list.text(QStringLiteral("jlxm")));
    // The text is set directly and not looked up among the choices, so a subject missing from them
    // still appears.
    ComboBox1->setEditText(list.text(QStringLiteral("kmmc")));
    // Each of these three writes can start a recompute while the remaining fields still hold old
    // values. The later writes replace such interim results, and the last call works on the
    // complete set.
    Edit2->setText(list.text(QStringLiteral("zrs")));
    Edit3->setText(list.text(QStringLiteral("hgrs")));
    Edit4->setText(list.text(QStringLiteral("whgrs")));
    Edit5->setText(list.text(QStringLiteral("hgl")));
    Edit6->setText(list.text(QStringLiteral("drq")));
    ComboBox2->setEditText(list.text(QStringLiteral("fdmc")));
    // the rate shown is the one of the counts shown
    comslClick();
}
