#include "fees/TFormkhqkcx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/PickList.h"
#include "core/helpers/VoucherNo.h"
#include "fees/FormParts.h"
#include "fees/TFormqkdj.h"
#include "fees/TFormxzhk.h"

#include <QGroupBox>
#include <QRadioButton>

using namespace FormParts;

namespace {
bool hasRows(db::Query &q)
{
    return q.isOpen() && !q.isEmpty();
}
} // namespace

TFormkhqkcx::TFormkhqkcx(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formkhqkcx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("欠款还款管理"));
    resize(1000, 640);

    label(this, QStringLiteral("客户名称"), 10, 12, 60);
    Edit1 = edit(this, QStringLiteral("Edit1"), 72, 12, 110);
    label(this, QStringLiteral("登记日期从"), 195, 12, 70);
    Edit2 = edit(this, QStringLiteral("Edit2"), 265, 12, 95);
    SpeedButton1 = DateField::makeButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(361, 12, 36, 22);
    label(this, QStringLiteral("到"), 402, 12, 20);
    Edit3 = edit(this, QStringLiteral("Edit3"), 422, 12, 95);
    SpeedButton2 = DateField::makeButton(this, QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(518, 12, 36, 22);
    RadioButton1 = make<QRadioButton>(this, QStringLiteral("RadioButton1"), 565, 12, 55, 22);
    RadioButton1->setText(QStringLiteral("所有"));
    RadioButton1->setChecked(true);
    RadioButton2 = make<QRadioButton>(this, QStringLiteral("RadioButton2"), 620, 12, 65, 22);
    RadioButton2->setText(QStringLiteral("已付清"));
    RadioButton3 = make<QRadioButton>(this, QStringLiteral("RadioButton3"), 685, 12, 65, 22);
    RadioButton3->setText(QStringLiteral("未付清"));

    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"), 10, 44, 75);
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("新增"), 90, 44, 75);
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("修改"), 170, 44, 75);
    BitBtn4 = button(this, QStringLiteral("BitBtn4"), QStringLiteral("删除"), 250, 44, 75);
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), 330, 44, 85);
    BitBtn6 = button(this, QStringLiteral("BitBtn6"), QStringLiteral("返回"), 420, 44, 75);

    DBGrid1 = make<DbGrid>(this, QStringLiteral("DBGrid1"), 10, 80, 980, 280);
    DBGrid1->setQuery(&dbhouse->qqkmxcx, {{QStringLiteral("zddh"), QStringLiteral("自动单号"), 130},
                                          {QStringLiteral("sddh"), QStringLiteral("手工单号"), 80},
                                          {QStringLiteral("khmc"), QStringLiteral("姓名"), 70},
                                          {QStringLiteral("zy"), QStringLiteral("摘要"), 120},
                                          {QStringLiteral("qkje"), QStringLiteral("欠款金额"), 75},
                                          {QStringLiteral("yhkje"), QStringLiteral("已还款金额"), 75},
                                          {QStringLiteral("whkje"), QStringLiteral("未还款金额"), 75},
                                          {QStringLiteral("yghrq"), QStringLiteral("应归还日期"), 85},
                                          {QStringLiteral("lxdh"), QStringLiteral("客户联系电话"), 100},
                                          {QStringLiteral("djrq"), QStringLiteral("登记日期"), 85},
                                          {QStringLiteral("czy"), QStringLiteral("操作员"), 60},
                                          {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 140}});

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 10, 368, 980, 262);
    group->setTitle(QStringLiteral("还款明细记录"));
    DBGrid2 = make<DbGrid>(group, QStringLiteral("DBGrid2"), 8, 22, 964, 196);
    DBGrid2->setQuery(&dbhouse->qhkmxcx, {{QStringLiteral("qkdh"), QStringLiteral("欠款单号"), 130},
                                          {QStringLiteral("zddh"), QStringLiteral("自动单号"), 130},
                                          {QStringLiteral("sddh"), QStringLiteral("手动单号"), 80},
                                          {QStringLiteral("khmc"), QStringLiteral("姓名"), 70},
                                          {QStringLiteral("zy"), QStringLiteral("摘要"), 120},
                                          {QStringLiteral("hkje"), QStringLiteral("还款金额"), 75},
                                          {QStringLiteral("lxdh"), QStringLiteral("客户联系电话"), 100},
                                          {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 140},
                                          {QStringLiteral("djrq"), QStringLiteral("登记日期"), 85},
                                          {QStringLiteral("czy"), QStringLiteral("操作员"), 60}});
    BitBtn7 = button(group, QStringLiteral("BitBtn7"), QStringLiteral("新增还款"), 8, 226, 85);
    BitBtn8 = button(group, QStringLiteral("BitBtn8"), QStringLiteral("删除还款"), 100, 226, 85);
    BitBtn9 = button(group, QStringLiteral("BitBtn9"), QStringLiteral("导出还款"), 192, 226, 85);

    StatusBar1 = make<QStatusBar>(this, QStringLiteral("StatusBar1"), 0, 620, 1000, 20);
    panels = FormParts::panels(StatusBar1, {QStringLiteral("余欠款金额："), QString(), QStringLiteral("已还款金额："), QString()});
    StatusBar1->hide();

    DateField::attach(Edit2, SpeedButton1);
    DateField::attach(Edit3, SpeedButton2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormkhqkcx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormkhqkcx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormkhqkcx::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormkhqkcx::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormkhqkcx::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormkhqkcx::newRepaymentClick);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormkhqkcx::deleteRepaymentClick);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormkhqkcx::exportRepaymentsClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormkhqkcx::gridClick);
}

TFormkhqkcx::~TFormkhqkcx()
{
    if (Formkhqkcx == this)
        Formkhqkcx = nullptr;
    if (dbhouse) {
        dbhouse->qqkmxcx.close();
        dbhouse->qhkmxcx.close();
    }
}

void TFormkhqkcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Edit1->clear();
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    queryClick();
}

ArrearsFilter TFormkhqkcx::filter() const
{
    ArrearsFilter f{Edit1->text(), Edit2->text(), Edit3->text(), ArrearsState::All};
    if (RadioButton2->isChecked())
        f.state = ArrearsState::PaidUp;
    else if (RadioButton3->isChecked())
        f.state = ArrearsState::Open;
    return f;
}

bool TFormkhqkcx::listHasRows() const
{
    return hasRows(dbhouse->qqkmxcx);
}

void TFormkhqkcx::loadRepayments()
{
    db::Query &q = dbhouse->qqkmxcx;
    m_service.openRepayments(listHasRows() ? q.text(QStringLiteral("zddh")) : QString());
    DBGrid2->refresh();
}

void TFormkhqkcx::statusRefresh()
{
    db::Query &q = dbhouse->qqkmxcx;
    const bool row = listHasRows();
    const double repaid = m_service.repaidSum(row ? q.text(QStringLiteral("zddh")) : QString());
    const double owed = row ? q.number(QStringLiteral("qkje")) : 0;
    panels[1]->setText(ShortestNumberText(owed - repaid));
    panels[3]->setText(ShortestNumberText(repaid));
}

void TFormkhqkcx::relocate()
{
    DBGrid1->refresh();
    if (listHasRows())
        DBGrid1->locate(QStringLiteral("zddh"), SelectedArrearsNo);
}

void TFormkhqkcx::queryClick()
{
    Msg::guard(this, [this] {
        m_service.openList(filter());
        DBGrid1->refresh();
        loadRepayments();
        statusRefresh();
    });
}

void TFormkhqkcx::gridClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        SelectedArrearsNo = dbhouse->qqkmxcx.text(QStringLiteral("zddh"));
        m_service.openRepayments(SelectedArrearsNo);
        DBGrid2->refresh();
        statusRefresh();
    });
}

void TFormkhqkcx::newClick()
{
    Msg::guard(this, [this] {
        {
            TFormqkdj dlg(this);
            QString noneLeft;
            dlg.writeForm({NewNoOrEmpty(&NewArrearsNo, &noneLeft), {}, {}, {}, {}, {}, {}, {},
                           DateText(QDate::currentDate())});
            if (!noneLeft.isEmpty())
                Msg::show(this, noneLeft);
            dlg.exec();
        }
        DBGrid1->refresh();
        statusRefresh();
    });
}

void TFormkhqkcx::modifyClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        db::Query &q = dbhouse->qqkmxcx;
        const QString number = q.text(QStringLiteral("zddh"));
        if (m_service.repaymentCount(number) != 0) {
            Msg::show(this, QStringLiteral("存在还款记录了，不能修改了！"));
            return;
        }
        {
            TFormqkdj dlg(this);
            dlg.writeForm({number, q.text(QStringLiteral("sddh")), q.text(QStringLiteral("khmc")),
                           q.text(QStringLiteral("lxdh")), q.text(QStringLiteral("sfzh")), q.text(QStringLiteral("zy")),
                           ShortestNumberText(q.number(QStringLiteral("qkje"))), q.text(QStringLiteral("yghrq")),
                           q.text(QStringLiteral("djrq"))});
            dlg.exec();
        }
        relocate();
        statusRefresh();
    });
}

void TFormkhqkcx::deleteClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        db::Query &q = dbhouse->qqkmxcx;
        const QString number = q.text(QStringLiteral("zddh"));
        Msg::confirmOrAbort(this, QStringLiteral("您确定要删除自动单号为：") + number + QStringLiteral("记录吗？"));
        m_service.deleteEntry(number, q.value(QStringLiteral("iid")).toLongLong());
        PickList::reopen(q);
        DBGrid1->refresh();
        loadRepayments();
        statusRefresh();
    });
}

void TFormkhqkcx::exportClick()
{
    if (listHasRows())
        ExportGridToXls(DBGrid1);
}

void TFormkhqkcx::newRepaymentClick()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qqkmxcx;
        // No emptiness test here: with no entry the dialog's save refuses the empty 欠款单号.
        const bool row = listHasRows();
        auto field = [&](const char *name) { return row ? q.text(QString::fromLatin1(name)) : QString(); };
        const QString number = field("zddh");
        const double repaid = m_service.repaidSum(number);
        {
            TFormxzhk dlg(this);
            dlg.Edit1->setText(number);
            dlg.Edit2->setText(field("khmc"));
            dlg.Edit6->setText(field("lxdh"));
            dlg.Edit7->setText(field("sfzh"));
            dlg.Edit3->setText(field("zy"));
            dlg.Edit4->setText(row ? ShortestNumberText(q.number(QStringLiteral("qkje"))) : QString());
            dlg.Edit5->setText(repaid != 0 ? ShortestNumberText(repaid) : QString());
            QString noneLeft;
            dlg.Edit8->setText(NewNoOrEmpty(&NewRepaymentNo, &noneLeft));
            if (!noneLeft.isEmpty())
                Msg::show(this, noneLeft);
            dlg.Edit12->setText(DateText(QDate::currentDate()));
            if (dlg.exec() == QDialog::Accepted)
                relocate();
        }
        loadRepayments();
        statusRefresh();
    });
}

void TFormkhqkcx::deleteRepaymentClick()
{
    Msg::guard(this, [this] {
        db::Query &r = dbhouse->qhkmxcx;
        if (!hasRows(r))
            return;
        const QString number = r.text(QStringLiteral("zddh"));
        Msg::confirmOrAbort(this, QStringLiteral("您确定要删除自动单号为：") + number + QStringLiteral("记录吗？"));
        m_service.deleteRepayment(number, r.text(QStringLiteral("qkdh")));
        PickList::reopen(dbhouse->qqkmxcx);
        relocate();
        PickList::reopen(r);
        DBGrid2->refresh();
        statusRefresh();
    });
}

void TFormkhqkcx::exportRepaymentsClick()
{
    if (hasRows(dbhouse->qhkmxcx))
        ExportGridToExcel(DBGrid2);
}
