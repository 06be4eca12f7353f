/*
 * Registers arrears entries one after another, or rewrites one stored entry after loadEntry has
 * switched the mode. The texts travel between the nine fields and an ArrearsEntryForm, and
 * saveClick passes that form to ArrearsService together with the mode and row. A new entry leaves
 * the dialog open with fresh fields, a modify closes it. Each save re-opens the shared query
 * qqkmxcx, so whoever prepared it must leave its SQL in place. The student and memo pickers borrow
 * the shared queries qty and qzy and close them when done.
 */
#include "fees/TFormqkdj.h"

#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/DateText.h"
#include "core/helpers/TFormdczyxx.h"
#include "core/helpers/Tformdcxyxx.h"
#include "core/helpers/VoucherNo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormqkdj::TFormqkdj(QWidget *owner) : EntryDialog(owner), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formqkdj"));
    setWindowTitle(QStringLiteral("欠款登记"));

    // captions, fields and extras below are parallel arrays: index i is grid row i and belongs to
    // the edit numbered i + 1. Index 4, for example, is 身份证号 in Edit5, with no button. A new row
    // needs an entry in all three and a higher bound in both loops.
    const char *captions[] = {"自动单号", "手动单号", "学员姓名", "联系电话", "身份证号",
                              "摘要",     "欠款金额", "应归还日期", "登记日期"};
    QLineEdit **fields[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8, &Edit9};
    for (int i = 0; i < 9; ++i)
        *fields[i] = FormKit::edit(this, QStringLiteral("Edit%1").arg(i + 1), i == 0 || i == 4 ? 18 : 0);
    Edit1->setReadOnly(true);
    Edit6->setMaxLength(255);
    TypedText::acceptMoney(Edit7, TypedText::Sign::Positive);
    TypedText::acceptDate(Edit8);
    TypedText::acceptDate(Edit9);
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("选择"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("选择"));
    BitBtn3 = FormKit::dateButton(Edit8, QStringLiteral("BitBtn3"), true);
    BitBtn4 = FormKit::dateButton(Edit9, QStringLiteral("BitBtn4"), true);
    // Sets the caption after dateButton has built the two buttons, so that all four pick buttons
    // read the same.
    for (QPushButton *b : {BitBtn3, BitBtn4})
        b->setText(QStringLiteral("选择"));
    FormKit::focusAfterPick(Edit8, Edit9);
    BitBtn5 = FormKit::button(this, QStringLiteral("BitBtn5"), QStringLiteral("保存"));
    BitBtn6 = FormKit::button(this, QStringLiteral("BitBtn6"), QStringLiteral("返回"));

    auto *lay = new QVBoxLayout(this);
    auto *form = new QGridLayout;
    // Null marks a row without a button; the others stand beside the name, the memo and the two
    // dates.
    QPushButton *extras[9] = {nullptr, nullptr, BitBtn1, nullptr, nullptr, BitBtn2, nullptr, BitBtn3, BitBtn4};
    for (int i = 0; i < 9; ++i)
        FormKit::addRow(form, i, QString::fromUtf8(captions[i]), *fields[i], extras[i]);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    buttons->addStretch();
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormqkdj::pickStudent);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqkdj::pickMemo);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormqkdj::saveClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

ArrearsEntryForm TFormqkdj::readForm() const
{
    // The values are matched by position: number, manualNo, name, phone, idNumber, memo, amount,
    // due, date. As they are all texts, a changed order would swap fields without a compile error,
    // while writeForm goes by name.
    return {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(),
            Edit6->text(), Edit7->text(), Edit8->text(), Edit9->text()};
}

void TFormqkdj::writeForm(const ArrearsEntryForm &f)
{
    Edit1->setText(f.number);
    Edit2->setText(f.manualNo);
    Edit3->setText(f.name);
    Edit4->setText(f.phone);
    Edit5->setText(f.idNumber);
    Edit6->setText(f.memo);
    Edit7->setText(f.amount);
    Edit8->setText(f.due);
    Edit9->setText(f.date);
}

// Nothing here sets the mode back to New, so a dialog that was loaded once goes on replacing that
// entry with each save.
void TFormqkdj::loadEntry(const ArrearsEntryForm &f, qint64 row)
{
    writeForm(f);
    m_mode = SaveMode::Modify;
    m_row = row;
}

void TFormqkdj::saveClick()
{
    Msg::guard(this, [this] {
        const ArrearsEntryForm f = readForm();
        const ArrearsService::SaveResult r = m_service.saveEntry(f, CurrentOperatorCode, m_mode, m_row);
        // A problem with a field not named in the switch is reported with no field to focus.
        // Msg::fail has to leave the lambda, since the lines after this block treat the entry as
        // stored.
        if (r.problem) {
            QWidget *focus = nullptr;
            switch (r.problem->field) {
            case ArrearsField::Name: focus = Edit3; break;
            case ArrearsField::Amount: focus = Edit7; break;
            case ArrearsField::Due: focus = Edit8; break;
            case ArrearsField::Date: focus = Edit9; break;
            default: break;
            }
            Msg::fail(this, r.problem->message, focus);
        }
        // Set before the list is re-opened, so that a failing re-open cannot leave a stored entry
        // unmarked.
        markSaved();
        db::Query &list = dbhouse->qqkmxcx;
        list.close();
        // With blank SQL no list was prepared, and the query stays closed.
        if (!list.sql().trimmed().isEmpty())
            list.open();
        if (r.modified) {
            // The service reports the row the entry is now stored under. It is kept before accept
            // so that savedRow gives the caller that row and not the one loaded.
            m_row = r.row;
            Msg::show(this, r.number == f.number ? QStringLiteral("修改成功！")
                                                 : QStringLiteral("修改成功！\n") + RenumberedNotice(f.number, r.number));
            accept();
            return;
        }
        QStringList told;
        // The entry may be stored under another number than the one displayed, and the user has to
        // learn of it before Edit1 is overwritten below.
        if (r.number != f.number)
            told << RenumberedNotice(f.number, r.number);
        QString noneLeft;
        Edit1->setText(NewNoOrEmpty(&NewArrearsNo, &noneLeft));
        // Edit1 and Edit9 are left out because they get new values instead: the next number and
        // today's date, even if another date was typed for the last entry.
        for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
            e->clear();
        Edit9->setText(DateText(QDate::currentDate()));
        if (!noneLeft.isEmpty())
            told << noneLeft;
        // An ordinary save shows no message; the cleared fields are the only sign, which keeps
        // serial entry quick.
        if (!told.isEmpty())
            Msg::show(this, QStringLiteral("保存成功！\n") + told.join(QLatin1Char('\n')));
        Edit2->setFocus();
    });
}

void TFormqkdj::pickStudent()
{
    db::Query &q = dbhouse->qty;
    Msg::guard(this, [&] {
        // The query is shared, so the statement and parameters of its last use are dropped before
        // the new SQL is set.
        q.close();
        q.clearParams();
        q.setSql(QStringLiteral("select * from xjx_xyb   order by iid "));
        q.open();
        Tformdcxyxx dlg(this);
        // The student is read from wherever the query's cursor stands once the dialog is accepted;
        // a closed, empty or exhausted query changes no field.
        if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.isEmpty() && !q.eof()) {
            Edit3->setText(q.text(QStringLiteral("xyxm")));
            Edit4->setText(q.text(QStringLiteral("lxdh")));
            Edit5->setText(q.text(QStringLiteral("sfzh")));
            Edit4->setFocus();
        }
    });
    // Outside the guarded lambda, so the shared query is also closed after a cancel.
    q.close();
}

void TFormqkdj::pickMemo()
{
    PickMemoPhrase(this, Edit6);
}

void PickMemoPhrase(QWidget *owner, QLineEdit *memo)
{
    db::Query &q = dbhouse->qzy;
    Msg::guard(owner, [&] {
        q.close();
        q.clearParams();
        // The C++ literal '\\' reaches the database as a single backslash, the escape character
        // that the pattern from likePattern has to agree with.
        q.setSql(QStringLiteral("select * from x_zyb where zymc like :zymc escape '\\' order by zymc collate PINYIN "));
        q.setParam(QStringLiteral("zymc"), db::likePattern(memo->text()));
        q.open();
        if (q.isEmpty())
            return;
        // A failed move to record 1 means there is no second match, so the sole phrase is taken
        // without a dialog.
        if (!q.setRecNo(1)) {
            q.first();
            memo->setText(q.text(QStringLiteral("zymc")));
            return;
        }
        // The probe above left the cursor on record 1; the list has to start at the first phrase.
        q.first();
        TFormdczyxx dlg(owner);
        if (dlg.exec() == QDialog::Accepted && q.isOpen() && !q.isEmpty() && !q.eof())
            memo->setText(q.text(QStringLiteral("zymc")));
    });
    // The returns above leave only the lambda, so this runs for no match and for a single match as
    // well.
    q.close();
}
