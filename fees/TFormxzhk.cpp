/*
 * Shows one arrears entry read-only and records a repayment against it. The opener fills the
 * entry's fields and entryRow before the dialog is shown; readForm joins them with the typed
 * repayment, and saveClick passes the whole to ArrearsService. After a successful save the
 * repayment and arrears detail queries are re-opened and the dialog closes.
 */
#include "fees/TFormxzhk.h"

#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/VoucherNo.h"
#include "fees/TFormqkdj.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxzhk::TFormxzhk(QWidget *owner) : EntryDialog(owner), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxzhk"));
    setWindowTitle(QStringLiteral("还款管理"));

    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *entry = new QGridLayout(group);
    const char *entryCaptions[] = {"欠款单号", "姓名", "摘要", "本张单据总欠", "本张单据已还款", "联系电话", "身份证号"};
    // Captions and field pointers run in parallel, so the two arrays must keep the same order and
    // length. The double pointers let the loop assign the members themselves.
    QLineEdit **entryFields[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    for (int i = 0; i < 7; ++i) {
        *entryFields[i] = FormKit::edit(group, QStringLiteral("Edit%1").arg(i + 1), i == 6 ? 18 : 0);
        (*entryFields[i])->setReadOnly(true);
        FormKit::addRow(entry, i, QString::fromUtf8(entryCaptions[i]), *entryFields[i]);
    }
    lay->addWidget(group);

    auto *form = new QGridLayout;
    const char *captions[] = {"自动单号", "手工单号", "还款金额", "还款摘要", "登记日期"};
    QLineEdit **fields[] = {&Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
    // The offset continues the numbering of the first group: i = 0 creates Edit8 and i = 4 creates
    // Edit12.
    for (int i = 0; i < 5; ++i)
        *fields[i] = FormKit::edit(this, QStringLiteral("Edit%1").arg(i + 8), i == 0 ? 18 : 0);
    Edit8->setReadOnly(true);
    Edit11->setMaxLength(255);
    TypedText::acceptMoney(Edit10, TypedText::Sign::Positive);
    TypedText::acceptDate(Edit12);
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("选择"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("保存"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    // Row 3 is the repayment memo, Edit11, so the phrase picker stands beside the field it fills.
    for (int i = 0; i < 5; ++i)
        FormKit::addRow(form, i, QString::fromUtf8(captions[i]), *fields[i], i == 3 ? BitBtn1 : nullptr);
    lay->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    lay->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickMemoPhrase(this, Edit11); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzhk::saveClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

RepaymentForm TFormxzhk::readForm() const
{
    // Matched to RepaymentForm by position. Edit3, the entry's own memo, is left out on purpose of
    // the order, and entryRow comes last.
    return {Edit1->text(), Edit2->text(), Edit4->text(),  Edit5->text(),  Edit6->text(), Edit7->text(),
            Edit8->text(), Edit9->text(), Edit10->text(), Edit11->text(), Edit12->text(), entryRow};
}

void TFormxzhk::saveClick()
{
    Msg::guard(this, [this] {
        const RepaymentForm f = readForm();
        QString saved;
        if (auto problem = m_service.saveRepayment(f, CurrentOperatorCode, &saved)) {
            QWidget *focus = problem->field == ArrearsField::Amount ? Edit10
                             : problem->field == ArrearsField::Date ? Edit12 : nullptr;
            // No return follows, so this call has to leave the lambda itself; otherwise a refused
            // repayment would be marked as saved. Problems of other fields move no focus.
            Msg::fail(this, problem->message, focus);
        }
        markSaved();
        for (db::Query *q : {&dbhouse->qhkmxcx, &dbhouse->qqkmxcx}) {
            q->close();
            // A query without SQL text has not been given a list to show, and opening it would
            // fail, so it just stays closed.
            if (!q->sql().trimmed().isEmpty())
                q->open();
        }
        Msg::show(this, saved == f.number ? QStringLiteral("还款保存成功！")
                                          : QStringLiteral("还款保存成功！\n") + RenumberedNotice(f.number, saved));
        accept();
    });
}
