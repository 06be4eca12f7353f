#include "fees/TFormfyzcgl.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "fees/ArrearsService.h"
#include "fees/FormParts.h"
#include "fees/TFormxzfy.h"

#include <QComboBox>
#include <QGroupBox>

using namespace FormParts;

TFormfyzcgl::TFormfyzcgl(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formfyzcgl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("费用支出管理"));
    resize(1000, 600);

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 10, 6, 980, 84);
    group->setTitle(QStringLiteral("查询条件"));
    label(group, QStringLiteral("申请人姓名"), 10, 22, 70);
    Edit1 = edit(group, QStringLiteral("Edit1"), 80, 22, 110);
    label(group, QStringLiteral("日期从"), 205, 22, 45);
    Edit2 = edit(group, QStringLiteral("Edit2"), 250, 22, 95);
    SpeedButton1 = DateField::makeButton(group, QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(346, 22, 36, 22);
    label(group, QStringLiteral("到"), 388, 22, 20);
    Edit3 = edit(group, QStringLiteral("Edit3"), 408, 22, 95);
    SpeedButton2 = DateField::makeButton(group, QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(504, 22, 36, 22);
    label(group, QStringLiteral("费用类别"), 550, 22, 60);
    ComboBox1 = make<QComboBox>(group, QStringLiteral("ComboBox1"), 610, 22, 140, 22);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);

    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"), 10, 52, 75);
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("新增"), 90, 52, 75);
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("修改"), 170, 52, 75);
    BitBtn4 = button(group, QStringLiteral("BitBtn4"), QStringLiteral("删除"), 250, 52, 75);
    BitBtn5 = button(group, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"), 330, 52, 85);
    BitBtn6 = button(group, QStringLiteral("BitBtn6"), QStringLiteral("返回"), 420, 52, 75);

    DBGrid1 = make<DbGrid>(this, QStringLiteral("DBGrid1"), 10, 96, 980, 474);
    auto hidden = [](const char *field, const char *title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 0, false};
    };
    DBGrid1->setQuery(&dbhouse->qfyzc, {{QStringLiteral("djh"), QStringLiteral("单据号"), 130},
                                        {QStringLiteral("sqr"), QStringLiteral("支出申请人"), 90},
                                        {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 140},
                                        {QStringLiteral("fylx"), QStringLiteral("费用类别"), 90},
                                        {QStringLiteral("je"), QStringLiteral("支出金额"), 80},
                                        {QStringLiteral("djrq"), QStringLiteral("单据日期"), 85},
                                        {QStringLiteral("jsr"), QStringLiteral("经手人"), 70},
                                        {QStringLiteral("bzsm"), QStringLiteral("备注说明"), 200},
                                        hidden("lxdh", "联系电话"),
                                        hidden("sfzf", "是否作废"),
                                        hidden("pxfy", "培训费用"),
                                        hidden("ksfy", "考试费用"),
                                        hidden("bkfy", "补考费"),
                                        hidden("yzfwf", "优质服务费"),
                                        hidden("zlf", "资料费"),
                                        hidden("zxfy", "照像费"),
                                        hidden("zwfy", "采指纹费"),
                                        hidden("qtfy", "其它费用"),
                                        hidden("fybz", "费用标志")});
    StatusBar1 = make<QStatusBar>(this, QStringLiteral("StatusBar1"), 0, 576, 1000, 22);
    panels = FormParts::panels(StatusBar1, {QStringLiteral("合计支出金额："), QString()});

    DateField::attach(Edit2, SpeedButton1);
    DateField::attach(Edit3, SpeedButton2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormfyzcgl::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormfyzcgl::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormfyzcgl::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormfyzcgl::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormfyzcgl::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormfyzcgl::~TFormfyzcgl()
{
    if (Formfyzcgl == this)
        Formfyzcgl = nullptr;
    if (dbhouse)
        dbhouse->qfyzc.close();
}

void TFormfyzcgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] {
        Edit1->clear();
        const QDate today = QDate::currentDate();
        Edit2->setText(DateText(today.addDays(-30)));
        Edit3->setText(DateText(today));
        ComboBox1->clear();
        ComboBox1->addItem(QStringLiteral("所有"));
        ComboBox1->addItems(m_service.expenseTypes());
        ComboBox1->setCurrentIndex(0);
    });
    queryClick();
}

ExpenseFilter TFormfyzcgl::filter() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()};
}

bool TFormfyzcgl::listHasRows() const
{
    db::Query &q = dbhouse->qfyzc;
    return q.isOpen() && !q.isEmpty();
}

void TFormfyzcgl::queryClick()
{
    Msg::guard(this, [this] {
        const double total = m_service.openList(filter());
        panels[1]->setText(ShortestNumberText(total));
    });
    DBGrid1->refresh();
}

void TFormfyzcgl::newClick()
{
    Msg::guard(this, [this] {
        TFormxzfy dlg(this);
        dlg.prepareNew(m_service.coachNames(), m_service.expenseTypes());
        dlg.exec();
    });
    queryClick();
}

void TFormfyzcgl::modifyClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        db::Query &q = dbhouse->qfyzc;
        TFormxzfy dlg(this);
        dlg.prepareNew(m_service.coachNames(), m_service.expenseTypes(), false);
        dlg.loadVoucher({q.text(QStringLiteral("djh")), q.text(QStringLiteral("djrq")), q.text(QStringLiteral("jsr")),
                         q.text(QStringLiteral("sqr")), q.text(QStringLiteral("fylx")),
                         ShortestNumberText(q.number(QStringLiteral("je"))), q.text(QStringLiteral("sfzh")),
                         q.text(QStringLiteral("bzsm")), QString()});
        dlg.exec();
    });
    queryClick();
}

void TFormfyzcgl::deleteClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        Msg::confirmOrAbort(this, QStringLiteral("您确定要删除你选择的这条记录吗？"));
        m_service.deleteVoucher(dbhouse->qfyzc.value(QStringLiteral("iid")).toLongLong());
        queryClick();
    });
}

void TFormfyzcgl::exportClick()
{
    if (listHasRows())
        ExportGridToExcelAsText(DBGrid1);
}
