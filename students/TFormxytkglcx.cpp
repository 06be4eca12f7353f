#include "students/TFormxytkglcx.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/SelectedRowId.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "students/LegacyRefunds.h"
#include "students/StatusPanels.h"
#include "students/TFormxztk.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

QLineEdit *edit(QWidget *parent, const char *name, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(width);
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

} // namespace

TFormxytkglcx::TFormxytkglcx(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formxytkglcx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员退款信息管理"));

    Edit1 = edit(this, "Edit1", 120);
    Edit2 = edit(this, "Edit2", 100);
    Edit3 = edit(this, "Edit3", 100);
    Edit4 = edit(this, "Edit4", 160);
    BitBtn1 = DateField::makeButton(this, QStringLiteral("BitBtn1"));
    BitBtn2 = DateField::makeButton(this, QStringLiteral("BitBtn2"));
    rbb1 = radio(this, "rbb1", QStringLiteral("已退费学员"));
    rbb2 = radio(this, "rbb2", QStringLiteral("未退费学员"));
    rbb3 = radio(this, "rbb3", QStringLiteral("所有学员"));
    rbb3->setChecked(true);
    spSkinButton1 = button(this, "spSkinButton1", QStringLiteral("查询"));
    spSkinButton9 = button(this, "spSkinButton9", QStringLiteral("退款"));
    spSkinButton6 = button(this, "spSkinButton6", QStringLiteral("导出Excel"));
    spSkinButton2 = button(this, "spSkinButton2", QStringLiteral("返回"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("学员姓名/拼音助记符"), this));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("报名日期从"), this));
    bar->addWidget(Edit2);
    bar->addWidget(BitBtn1);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(Edit3);
    bar->addWidget(BitBtn2);
    bar->addWidget(new QLabel(QStringLiteral("身份证号"), this));
    bar->addWidget(Edit4);
    bar->addStretch(1);

    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{rbb1, rbb2, rbb3, spSkinButton1, spSkinButton9, spSkinButton6,
                                                        spSkinButton2})
        buttons->addWidget(w);
    buttons->addStretch(1);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->qtkcx, {{QStringLiteral("xybh"), QStringLiteral("学员编号"), 90},
                                        {QStringLiteral("xyxm"), QStringLiteral("姓名"), 80},
                                        {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 160},
                                        {QStringLiteral("dah"), QStringLiteral("档案号"), 90},
                                        {QStringLiteral("sfbz"), QStringLiteral("收费标准"), 80},
                                        {QStringLiteral("ssje"), QStringLiteral("实收金额"), 80},
                                        {QStringLiteral("tkje"), QStringLiteral("退款金额"), 80},
                                        {QStringLiteral("bmrq"), QStringLiteral("报名日期"), 90},
                                        {QStringLiteral("tkyy"), QStringLiteral("退款原因"), 200}});

    sb1 = new StatusPanels(QStringLiteral("sb1"),
                           {QStringLiteral("记录数："), QString(), QStringLiteral("金额合计："), QString()}, this);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(buttons);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(sb1);

    DateField::attach(Edit2, BitBtn1, DateField::ShowOnEnter, Edit3);
    DateField::attach(Edit3, BitBtn2);
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxytkglcx::spSkinButton1Click);
    connect(spSkinButton9, &QPushButton::clicked, this, &TFormxytkglcx::spSkinButton9Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxytkglcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormxytkglcx::gridClick);
}

TFormxytkglcx::~TFormxytkglcx()
{
    if (Formxytkglcx == this)
        Formxytkglcx = nullptr;
    if (dbhouse)
        dbhouse->qtkcx.close();
}

void TFormxytkglcx::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (dbhouse)
        dbhouse->qtkcx.close();
}

void TFormxytkglcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    Msg::guard(this, [this, today] {
        const int n = LegacyRefunds::openDefault(*dbhouse, today);
        DBGrid1->refresh();
        sb1->setText(1, QString::number(n));
    });
}

void TFormxytkglcx::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        LegacyRefunds::Criteria c;
        c.text = Edit1->text();
        c.from = Edit2->text();
        c.to = Edit3->text();
        c.idNumber = Edit4->text();
        c.refunded = rbb1->isChecked()   ? LegacyRefunds::Refunded::Yes
                     : rbb2->isChecked() ? LegacyRefunds::Refunded::No
                                         : LegacyRefunds::Refunded::All;
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        QString problem;
        const auto totals = LegacyRefunds::run(*dbhouse, c, &problem);
        if (!totals)
            Msg::fail(this, problem);
        DBGrid1->refresh();
        sb1->setText(3, totals->total);
        sb1->setText(1, QString::number(totals->count));
    });
}

void TFormxytkglcx::gridClick()
{
    db::Query &q = dbhouse->qtkcx;
    if (q.isOpen() && !q.isEmpty() && q.recNo() >= 0)
        SelectedRowId = q.value(QStringLiteral("iid")).toLongLong();
}

void TFormxytkglcx::spSkinButton9Click()
{
    db::Query &q = dbhouse->qtkcx;
    if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
        return;
    {
        auto dlg = std::make_unique<TFormxztk>(this);
        dlg->Edit1->setText(q.text(QStringLiteral("xybh")));
        dlg->Edit2->setText(q.text(QStringLiteral("xyxm")));
        dlg->Edit3->setText(db::Query::displayText(q.value(QStringLiteral("tkje"))));
        dlg->Edit4->setText(q.text(QStringLiteral("tkyy")));
        dlg->exec();
    }
    // the count and the refund total follow what the dialog wrote
    spSkinButton1Click();
    DBGrid1->locate(QStringLiteral("iid"), SelectedRowId);
}

void TFormxytkglcx::spSkinButton6Click()
{
    db::Query &q = dbhouse->qtkcx;
    if (!q.isOpen() || q.isEmpty())
        return;
    ExportGridToExcel(DBGrid1);
}
