/*
 * Dialog that records a student's withdrawal with its refund and previews the notice for it. The
 * search fills the read-only fields from the shared query dbhouse->qdcxy. readForm gathers the
 * texts into a DropOutForm, which both saving and previewing hand to DropOuts::check first. Saving
 * then refreshes the list behind the dialog; previewing leaves the entry unsaved.
 */
#include "students/TFormbjtx.h"

#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/TFormdcxy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Preview and designer both build their path from this name, so a layout saved in the designer is
// the one the preview loads.
const QString kReportName = QStringLiteral("sttz");

} // namespace

TFormbjtx::TFormbjtx(QWidget *owner) : EntryDialog(owner)
{
    setObjectName(QStringLiteral("Formbjtx"));
    setWindowTitle(QStringLiteral("退学管理"));

    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"), 18);
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"), 10);
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    // The user cannot type in these; the search fills them and BitBtn1Click empties them.
    for (QLineEdit *e : {Edit2, Edit3, Edit4})
        e->setReadOnly(true);
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"));
    Edit6 = FormKit::edit(this, QStringLiteral("Edit6"), 10);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    BitBtn4 = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral(">>>"));
    // the dialog's date button is always shown and only fills the date
    BitBtn5 = FormKit::dateButton(Edit6, QStringLiteral("BitBtn5"), true);

    auto *form = new QGridLayout;
    FormKit::addRow(form, 0, QStringLiteral("学员姓名"), Edit1, BitBtn4);
    FormKit::addRow(form, 1, QStringLiteral("身份证号"), Edit2);
    FormKit::addRow(form, 2, QStringLiteral("报名日期"), Edit3);
    FormKit::addRow(form, 3, QStringLiteral("报考车型"), Edit4);
    FormKit::addRow(form, 4, QStringLiteral("退学说明"), Memo1);
    FormKit::addRow(form, 5, QStringLiteral("退款金额"), Edit5);
    FormKit::addRow(form, 6, QStringLiteral("日期"), Edit6, BitBtn5);
    // Row 4 holds the memo, which takes the spare height when the window grows.
    form->setRowStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("重填"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
    BitBtn6 = FormKit::button(this, QStringLiteral("BitBtn6"), QStringLiteral("打印预览"));
    BitBtn7 = FormKit::button(this, QStringLiteral("BitBtn7"), QStringLiteral("报表设计"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn6, BitBtn7, BitBtn3})
        buttons->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttons);
    TypedText::acceptMoney(Edit5, TypedText::Sign::NotNegative);
    TypedText::acceptDate(Edit6);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormbjtx::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormbjtx::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormbjtx::BitBtn4Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormbjtx::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormbjtx::BitBtn7Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

DropOutForm TFormbjtx::readForm() const
{
    DropOutForm f;
    f.name = Edit1->text();
    f.idNumber = Edit2->text();
    f.enrolDate = Edit3->text();
    f.licenceClass = Edit4->text();
    f.note = Memo1->toPlainText();
    f.amount = Edit5->text();
    f.date = Edit6->text();
    return f;
}

// Also runs after a new entry is saved, to make the form ready for the next student; the date
// returns to today instead of staying empty.
void TFormbjtx::BitBtn1Click()
{
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
        e->clear();
    Memo1->clear();
    Edit6->setText(DateText(QDate::currentDate()));
}

// Needs qdcxy open on the wanted row, so it has to run before the query is closed. bmrq is cut to
// ten characters to drop a time of day, then converted to a date and back to get the field's own
// format.
void TFormbjtx::fillFromStudentRow()
{
    db::Query &q = dbhouse->qdcxy;
    Edit1->setText(q.text(QStringLiteral("xyxm")));
    Edit2->setText(q.text(QStringLiteral("sfzh")));
    Edit4->setText(q.text(QStringLiteral("bkcx")));
    Edit3->setText(DateField::toText(DateField::toDate(q.text(QStringLiteral("bmrq")).left(10))));
}

// Uses one pattern for both xyxm and pyzjh, so the written name or its pinyin initials can find
// the student. A single hit is taken at once; with two or more the choice dialog runs, and the row
// that is current afterwards is used.
void TFormbjtx::BitBtn4Click()
{
    db::Query &q = dbhouse->qdcxy;
    Msg::guard(this, [&] {
        q.close();
        q.clearParams();
        // The escape clause makes a backslash in the pattern take a following % or _ literally.
        q.setSql(QStringLiteral("select * from xjx_xyb where xyxm like :xyxm escape '\\' or pyzjh like :pyzjh escape '\\' "));
        const QString pattern = db::likePattern(Edit1->text());
        q.setParam(QStringLiteral("xyxm"), pattern);
        q.setParam(QStringLiteral("pyzjh"), pattern);
        q.open();
        if (q.isEmpty()) {
            q.close();
            Msg::show(this, QStringLiteral("没有查询到您要的数据！"));
            return;
        }
        // Record numbers start at 0, so moving to 1 succeeds only when there is a second row;
        // first() then goes back to the top.
        const bool several = q.setRecNo(1);
        q.first();
        if (!several) {
            fillFromStudentRow();
        } else {
            TFormdcxy dlg(this);
            if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.eof())
                fillFromStudentRow();
        }
        q.close();
    });
    // Closes the shared query when an exception left the block above before its own close.
    if (q.isOpen())
        q.close();
}

// None gives nullptr, for a problem tied to no field.
QWidget *TFormbjtx::fieldOf(DropOuts::Field f) const
{
    switch (f) {
    case DropOuts::Field::Name:
        return Edit1;
    case DropOuts::Field::IdNumber:
        return Edit2;
    case DropOuts::Field::Amount:
        return Edit5;
    case DropOuts::Field::Date:
        return Edit6;
    case DropOuts::Field::None:
        break;
    }
    return nullptr;
}

// The list is re-opened only after the save, so that it shows the stored entry. A changed entry
// closes the dialog after its message; a new one clears the form and keeps the dialog open.
void TFormbjtx::BitBtn2Click()
{
    Msg::guard(this, [this] {
        const DropOutForm f = readForm();
        if (const auto problem = DropOuts::check(f))
            Msg::fail(this, problem->message, fieldOf(problem->field));
        const DropOuts::Saved saved = DropOuts::save(*dbhouse, f, CurrentOperatorName);
        markSaved();
        DropOuts::reopenList(*dbhouse);
        if (m_listGrid)
            m_listGrid->refresh();
        if (saved == DropOuts::Saved::Changed) {
            Msg::show(this, QStringLiteral("修改成功！"));
            accept();
        } else {
            BitBtn1Click();
            Msg::show(this, QStringLiteral("新增成功！"));
        }
    });
}

void TFormbjtx::BitBtn6Click()
{
    Msg::guard(this, [this] {
        const DropOutForm f = readForm();
        if (const auto problem = DropOuts::check(f))
            Msg::fail(this, problem->message, fieldOf(problem->field));
        // Takes the fields as they stand and must come before prepare, which builds the report.
        DropOuts::fillNotice(*dbhouse, f, CurrentOperatorName);
        // a missing template is no error: the engine keeps what it last held
        m_report.setResolver(report::dbhouseResolver());
        // When loading fails, the report is given a separate copy of the template it already
        // holds.
        if (!m_report.loadTemplate(report::templatePath(kReportName)))
            m_report.setTemplate(report::ReportTemplate(m_report.reportTemplate()));
        if (!m_report.prepare()) {
            Msg::error(this, m_report.errorText());
            return;
        }
        report::showPreview(m_report, this);
    });
}

void TFormbjtx::BitBtn7Click()
{
    QString error;
    // The designer needs no student or checked form; a message appears only when it returns false.
    if (!report::designReport(report::templatePath(kReportName), {}, this, &error, report::dbhouseResolver()))
        Msg::error(this, error);
}
