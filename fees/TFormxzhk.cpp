#include "fees/TFormxzhk.h"

#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TypedText.h"
#include "fees/FormParts.h"
#include "fees/TFormqkdj.h"

#include <QGroupBox>

using namespace FormParts;

TFormxzhk::TFormxzhk(QWidget *owner) : QDialog(owner), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxzhk"));
    setWindowTitle(QStringLiteral("还款管理"));
    setFixedSize(520, 470);

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 15, 10, 490, 235);
    const char *entryCaptions[] = {"欠款单号", "姓名", "摘要", "本张单据总欠", "本张单据已还款", "联系电话", "身份证号"};
    QLineEdit **entryFields[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    for (int i = 0; i < 7; ++i) {
        const int y = 18 + i * 30;
        label(group, QString::fromUtf8(entryCaptions[i]), 15, y, 100);
        *entryFields[i] = edit(group, QStringLiteral("Edit%1").arg(i + 1), 120, y, 300);
        (*entryFields[i])->setReadOnly(true);
    }

    const char *captions[] = {"自动单号", "手工单号", "还款金额", "还款摘要", "登记日期"};
    QLineEdit **fields[] = {&Edit8, &Edit9, &Edit10, &Edit11, &Edit12};
    for (int i = 0; i < 5; ++i) {
        const int y = 260 + i * 32;
        label(this, QString::fromUtf8(captions[i]), 30, y, 100);
        *fields[i] = edit(this, QStringLiteral("Edit%1").arg(i + 8), 135, y, 300);
    }
    Edit8->setReadOnly(true);
    Edit11->setMaxLength(255);
    TypedText::acceptMoney(Edit10, TypedText::Sign::Positive);
    TypedText::acceptDate(Edit12);
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("选择"), 445, 260 + 3 * 32, 60, 22);
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("保存"), 150, 425, 90, 30);
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"), 280, 425, 90, 30);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { PickMemoPhrase(this, Edit11); });
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxzhk::saveClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

RepaymentForm TFormxzhk::readForm() const
{
    return {Edit1->text(), Edit2->text(), Edit4->text(),  Edit5->text(),  Edit6->text(), Edit7->text(),
            Edit8->text(), Edit9->text(), Edit10->text(), Edit11->text(), Edit12->text()};
}

void TFormxzhk::saveClick()
{
    Msg::guard(this, [this] {
        if (auto problem = m_service.saveRepayment(readForm(), CurrentOperatorCode)) {
            QWidget *focus = problem->field == ArrearsField::Amount ? Edit10
                             : problem->field == ArrearsField::Date ? Edit12 : nullptr;
            Msg::fail(this, problem->message, focus);
        }
        for (db::Query *q : {&dbhouse->qhkmxcx, &dbhouse->qqkmxcx}) {
            q->close();
            if (!q->sql().trimmed().isEmpty())
                q->open();
        }
        Msg::show(this, QStringLiteral("还款保存成功！"));
        accept();
    });
}
