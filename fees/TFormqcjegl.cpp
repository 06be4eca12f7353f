#include "fees/TFormqcjegl.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/GridExport.h"
#include "fees/FeeQueries.h"
#include "fees/FeeWidgets.h"
#include "fees/ReceiptService.h"
#include "fees/TFormxgqcje.h"
#include "fees/TFormxzqcje.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using FeeWidgets::button;
using FeeWidgets::label;

namespace {
bool hasRows(db::Query &q)
{
    return q.isOpen() && !q.isEmpty();
}
} // namespace

TFormqcjegl::TFormqcjegl(QWidget *parent) : QWidget(parent), m_balances(*dbhouse)
{
    setObjectName(QStringLiteral("Formqcjegl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员使用软件前已交费用管理(期初金额)"));
    resize(760, 560);

    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *bar = new QHBoxLayout(group);
    Edit1 = new QLineEdit(group);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems(FeeKinds::withAll());
    bar->addWidget(label(group, QStringLiteral("身份证号或姓名")));
    bar->addWidget(Edit1);
    bar->addWidget(label(group, QStringLiteral("是否补考费")));
    bar->addWidget(ComboBox1);
    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("修改"));
    BitBtn3->hide();
    BitBtn4 = button(group, QStringLiteral("BitBtn4"), QStringLiteral("删除"));
    BitBtn5 = button(group, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn6 = button(group, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn6})
        bar->addWidget(b);
    bar->addStretch();
    lay->addWidget(group);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->qksje, {{QStringLiteral("sfzh"), QStringLiteral("身份证号"), 170},
                                        {QStringLiteral("xm"), QStringLiteral("姓名"), 100},
                                        {QStringLiteral("qcje"), QStringLiteral("期初金额"), 100},
                                        {QStringLiteral("sfbk"), QStringLiteral("是否补考费(费用类型)"), 140}});
    lay->addWidget(DBGrid1, 1);

    auto *status = new QHBoxLayout;
    const char *captions[4] = {"总人数", "", "总金额", ""};
    for (int i = 0; i < 4; ++i) {
        StatusPanel[i] = FeeWidgets::panel(this, QStringLiteral("StatusPanel%1").arg(i), QString::fromUtf8(captions[i]));
        status->addWidget(StatusPanel[i], 1);
    }
    lay->addLayout(status);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormqcjegl::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqcjegl::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormqcjegl::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormqcjegl::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormqcjegl::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormqcjegl::~TFormqcjegl()
{
    if (Formqcjegl == this)
        Formqcjegl = nullptr;
    if (dbhouse)
        dbhouse->qksje.close();
}

void TFormqcjegl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    ComboBox1->setCurrentIndex(0);
    queryClick();
}

void TFormqcjegl::queryClick()
{
    Msg::guard(this, [this] {
        struct Refresh {
            DbGrid *g;
            ~Refresh() { g->refresh(); }
        } refresh{DBGrid1};
        const OpeningBalances::Totals t = m_balances.openList(Edit1->text(), ComboBox1->currentText());
        StatusPanel[1]->setText(QString::number(t.count));
        StatusPanel[3]->setText(ShortestNumberText(t.sum));
    });
}

void TFormqcjegl::newClick()
{
    TFormxzqcje dlg(this);
    dlg.Edit1->clear();
    dlg.Edit2->clear();
    dlg.Edit3->clear();
    dlg.exec();
    DBGrid1->refresh();
}

void TFormqcjegl::modifyClick()
{
    db::Query &q = dbhouse->qksje;
    if (!hasRows(q))
        return;
    TFormxgqcje dlg(this);
    dlg.Edit1->setText(q.text(QStringLiteral("sfzh")));
    dlg.Edit2->setText(q.text(QStringLiteral("xm")));
    dlg.ComboBox1->setCurrentIndex(dlg.ComboBox1->findText(q.text(QStringLiteral("sfbk"))));
    dlg.Edit3->setText(ShortestNumberText(q.number(QStringLiteral("qcje"))));
    dlg.exec();
    DBGrid1->refresh();
}

void TFormqcjegl::deleteClick()
{
    db::Query &q = dbhouse->qksje;
    if (!hasRows(q))
        return;
    Msg::guard(this, [&] {
        Msg::confirmOrAbort(this, QStringLiteral("您确定要删除你选择的这条记录吗？"));
        struct Refresh {
            DbGrid *g;
            ~Refresh() { g->refresh(); }
        } refresh{DBGrid1};
        const qint64 iid = q.value(QStringLiteral("iid")).toLongLong();
        const QString id = q.text(QStringLiteral("sfzh"));
        const QString kind = q.text(QStringLiteral("sfbk"));
        m_balances.remove(iid, id, kind);
        m_balances.reopenList();
    });
}

void TFormqcjegl::exportClick()
{
    if (hasRows(dbhouse->qksje))
        ExportGridToXls(DBGrid1);
}
