#include "students/TFormtxgl.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "students/DropOutService.h"
#include "students/StatusPanels.h"
#include "students/TFormbjtx.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int width)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(width);
    return e;
}

} // namespace

TFormtxgl::TFormtxgl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formtxgl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("退学管理"));

    Edit1 = edit(this, "Edit1", 160);
    Edit2 = edit(this, "Edit2", 100);
    Edit3 = edit(this, "Edit3", 100);
    BitBtn6 = DateField::makeButton(this, QStringLiteral("BitBtn6"));
    BitBtn7 = DateField::makeButton(this, QStringLiteral("BitBtn7"));
    BitBtn8 = button(this, "BitBtn8", QStringLiteral("查询"));
    BitBtn1 = button(this, "BitBtn1", QStringLiteral("新增"));
    BitBtn2 = button(this, "BitBtn2", QStringLiteral("修改"));
    BitBtn4 = button(this, "BitBtn4", QStringLiteral("删除"));
    BitBtn5 = button(this, "BitBtn5", QStringLiteral("导出Excel"));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("返回"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("学员姓名或身份证号"), this));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("退学日期从"), this));
    bar->addWidget(Edit2);
    bar->addWidget(BitBtn6);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(Edit3);
    bar->addWidget(BitBtn7);
    bar->addWidget(BitBtn8);
    bar->addStretch(1);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn3})
        buttons->addWidget(b);
    auto *hint = new QLabel(QStringLiteral("提示：请先点击新增按钮！"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));
    buttons->addWidget(hint);
    buttons->addStretch(1);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->qtxcx, {{QStringLiteral("sfzh"), QStringLiteral("身份证号"), 160},
                                        {QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 90},
                                        {QStringLiteral("bkcx"), QStringLiteral("报考车型"), 70},
                                        {QStringLiteral("bmrq"), QStringLiteral("报名日期"), 90},
                                        {QStringLiteral("tkje"), QStringLiteral("退款金额"), 80},
                                        {QStringLiteral("txsm"), QStringLiteral("备注"), 200},
                                        {QStringLiteral("drq"), QStringLiteral("日期"), 90}});

    sb1 = new StatusPanels(QStringLiteral("sb1"),
                           {QStringLiteral("总记录数"), QString(), QStringLiteral("总金额"), QString()}, this);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(buttons);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(sb1);

    DateField::attach(Edit2, BitBtn6, DateField::ShowOnEnter, Edit3);
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    DateField::attach(Edit3, BitBtn7);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormtxgl::BitBtn8Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormtxgl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormtxgl::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormtxgl::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormtxgl::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormtxgl::~TFormtxgl()
{
    if (Formtxgl == this)
        Formtxgl = nullptr;
    if (dbhouse)
        dbhouse->qtxcx.close();
}

void TFormtxgl::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (dbhouse)
        dbhouse->qtxcx.close();
}

void TFormtxgl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
    Edit1->clear();
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-30)));
    Edit3->setText(DateText(today));
    BitBtn8Click();
}

bool TFormtxgl::listHasRows() const
{
    db::Query &q = dbhouse->qtxcx;
    return q.isOpen() && !q.isEmpty() && q.recNo() >= 0;
}

void TFormtxgl::BitBtn8Click()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("退学日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        QString problem;
        const auto totals = DropOuts::runList(*dbhouse, Edit1->text(), Edit2->text(), Edit3->text(), &problem);
        if (!totals)
            Msg::fail(this, problem);
        DBGrid1->refresh();
        sb1->setText(1, QString::number(totals->count));
        sb1->setText(3, totals->total);
    });
}

void TFormtxgl::BitBtn1Click()
{
    auto dlg = std::make_unique<TFormbjtx>(this);
    dlg->setListGrid(DBGrid1);
    dlg->BitBtn1Click();
    dlg->exec();
    BitBtn8Click(); // count and refund total of what was saved
}

void TFormtxgl::BitBtn2Click()
{
    if (!listHasRows())
        return;
    db::Query &q = dbhouse->qtxcx;
    auto dlg = std::make_unique<TFormbjtx>(this);
    dlg->setListGrid(DBGrid1);
    dlg->BitBtn1Click();
    dlg->Edit1->setText(q.text(QStringLiteral("xyxm")));
    dlg->Edit2->setText(q.text(QStringLiteral("sfzh")));
    dlg->Edit3->setText(q.text(QStringLiteral("bmrq")));
    dlg->Edit4->setText(q.text(QStringLiteral("bkcx")));
    dlg->Memo1->setPlainText(q.text(QStringLiteral("txsm")));
    dlg->Edit5->setText(db::Query::displayText(q.value(QStringLiteral("tkje"))));
    dlg->Edit6->setText(DateField::toText(DateField::toDate(q.text(QStringLiteral("drq")).left(10))));
    dlg->exec();
    BitBtn8Click();
}

void TFormtxgl::BitBtn4Click()
{
    if (!listHasRows())
        return;
    Msg::guard(this, [this] {
        Msg::confirmOrAbort(this, QStringLiteral("您确定要删除你选择的这条记录吗？"));
        DropOuts::remove(*dbhouse, dbhouse->qtxcx.text(QStringLiteral("sfzh")));
        BitBtn8Click();
    });
}

void TFormtxgl::BitBtn5Click()
{
    if (!listHasRows())
        return;
    ExportGridToXls(DBGrid1);
}
