#include "fees/TFormxyjfqkcx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/GridExport.h"
#include "fees/FeeWidgets.h"
#include "fees/ReceiptService.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using FeeWidgets::button;
using FeeWidgets::label;

TFormxyjfqkcx::TFormxyjfqkcx(QWidget *parent) : QWidget(parent), m_query(*dbhouse)
{
    setObjectName(QStringLiteral("Formxyjfqkcx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员缴费情况查询"));
    resize(1000, 600);

    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *bar = new QHBoxLayout(group);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto radio = [group](const char *name, const char *text) {
        auto *r = new QRadioButton(QString::fromUtf8(text), group);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    RadioButton1 = radio("RadioButton1", "所有");
    RadioButton2 = radio("RadioButton2", "已付清");
    RadioButton3 = radio("RadioButton3", "未付清");
    RadioButton1->setChecked(true);
    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    bar->addWidget(label(group, QStringLiteral("学员姓名身份证号或电话")));
    bar->addWidget(Edit1);
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, RadioButton3, BitBtn1, BitBtn2, BitBtn3})
        bar->addWidget(w);
    auto *hint = label(group, QStringLiteral("提示：请先点查询按钮！"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    bar->addWidget(hint);
    bar->addStretch();
    lay->addWidget(group);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto col = [](const char *field, const char *title, int width) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width};
    };
    DBGrid1->setQuery(&dbhouse->qjfqk,
                      {col("dabh", "档案编号", 80), col("xyxm", "学员姓名", 80), col("bkcx", "报考车型", 60),
                       col("xb", "性别", 40), col("sfzh", "身份证号", 150), col("lxdh", "联系电话", 100),
                       col("gddh", "固定电话", 100), col("jlxm", "教练姓名(科目二)", 100), col("bmrq", "报名日期", 90),
                       col("xfje", "学费金额", 70), col("yfkje", "已付款金额", 80), col("qkje", "欠款金额", 70),
                       col("bkje", "补考费用", 70), col("qtje", "其它金额", 70), col("sflq", "领取否", 50),
                       col("lqr", "领取人", 60), col("bzsm", "备注", 120)});
    lay->addWidget(DBGrid1, 1);

    auto *status = new QHBoxLayout;
    const char *captions[5] = {"学费合计", "已付款金额合计", "欠款金额合计", "补考费合计", "其它金额合计"};
    for (int i = 0; i < 10; ++i) {
        StatusPanel[i] = FeeWidgets::panel(this, QStringLiteral("StatusPanel%1").arg(i),
                                           i % 2 ? QString() : QString::fromUtf8(captions[i / 2]));
        status->addWidget(StatusPanel[i], 1);
    }
    lay->addLayout(status);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxyjfqkcx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxyjfqkcx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormxyjfqkcx::~TFormxyjfqkcx()
{
    if (Formxyjfqkcx == this)
        Formxyjfqkcx = nullptr;
    if (dbhouse)
        dbhouse->qjfqk.close();
}

void TFormxyjfqkcx::queryClick()
{
    Msg::guard(this, [this] {
        struct Refresh {
            DbGrid *g;
            ~Refresh() { g->refresh(); }
        } refresh{DBGrid1};
        const auto paid = RadioButton2->isChecked()   ? PaymentStatusQuery::Paid::PaidUp
                          : RadioButton3->isChecked() ? PaymentStatusQuery::Paid::Owing
                                                      : PaymentStatusQuery::Paid::All;
        const PaymentStatusQuery::Sums s = m_query.open(Edit1->text(), paid);
        const double values[5] = {s.tuition, s.paid, s.owed, s.retake, s.other};
        for (int i = 0; i < 5; ++i)
            StatusPanel[2 * i + 1]->setText(ShortestNumberText(values[i]));
    });
}

void TFormxyjfqkcx::exportClick()
{
    db::Query &q = dbhouse->qjfqk;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}
