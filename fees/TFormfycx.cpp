#include "fees/TFormfycx.h"

#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/SelectedRowId.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/VoucherNo.h"
#include "fees/FeeWidgets.h"
#include "fees/TFormjfmxcx.h"
#include "fees/TFormxyjftj.h"
#include "fees/TFormxysfgl.h"
#include "fees/TFormxzfy.h"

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

VoidedReceiptDelegate::VoidedReceiptDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QColor VoidedReceiptDelegate::rowColor(int row) const
{
    db::Query *q = m_grid->query();
    const int f = q && q->isOpen() ? q->fieldIndex(QStringLiteral("sfzf")) : -1;
    if (f >= 0 && db::Query::displayText(q->valueAt(row, f)) == QStringLiteral("是"))
        return Qt::red;
    return Qt::black;
}

void VoidedReceiptDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor c = rowColor(index.row());
    option->palette.setColor(QPalette::Text, c);
    option->palette.setColor(QPalette::HighlightedText, c == Qt::red ? c : option->palette.color(QPalette::HighlightedText));
}

TFormfycx::TFormfycx(QWidget *parent) : QWidget(parent), m_queries(*dbhouse)
{
    setObjectName(QStringLiteral("Formfycx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("费用信息管理"));
    resize(980, 620);

    auto *lay = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    BitBtn1 = DateField::makeButton(this, QStringLiteral("BitBtn1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    BitBtn2 = DateField::makeButton(this, QStringLiteral("BitBtn2"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(FeeKinds::withAll());
    bar->addWidget(label(this, QStringLiteral("单据日期从")));
    bar->addWidget(Edit1);
    bar->addWidget(BitBtn1);
    bar->addWidget(label(this, QStringLiteral("到")));
    bar->addWidget(Edit2);
    bar->addWidget(BitBtn2);
    bar->addWidget(label(this, QStringLiteral("身份证号或姓名或车型")));
    bar->addWidget(Edit3);
    bar->addWidget(label(this, QStringLiteral("是否补考费")));
    bar->addWidget(ComboBox1);
    bar->addStretch();
    lay->addLayout(bar);

    auto *buttons = new QHBoxLayout;
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("查询"));
    BitBtn4 = button(this, QStringLiteral("BitBtn4"), QStringLiteral("学员收费新增"));
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QStringLiteral("修改"));
    BitBtn6 = button(this, QStringLiteral("BitBtn6"), QStringLiteral("导出汇总"));
    BitBtn7 = button(this, QStringLiteral("BitBtn7"), QStringLiteral("导出明细"));
    BitBtn8 = button(this, QStringLiteral("BitBtn8"), QStringLiteral("交费统计"));
    BitBtn9 = button(this, QStringLiteral("BitBtn9"), QStringLiteral("费用明费查询"));
    BitBtn10 = button(this, QStringLiteral("BitBtn10"), QStringLiteral("返回"));
    BitBtn11 = button(this, QStringLiteral("BitBtn11"), QStringLiteral("费用支出新增"));
    BitBtn11->hide();
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8, BitBtn9, BitBtn10})
        buttons->addWidget(b);
    auto *hint = label(this, QStringLiteral("(请先点击“收费新增”按钮)"), QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    buttons->addWidget(hint);
    buttons->addStretch();
    lay->addLayout(buttons);

    auto *upper = new QGroupBox(QStringLiteral("收据汇总"), this);
    upper->setObjectName(QStringLiteral("GroupBox1"));
    auto *upperLay = new QVBoxLayout(upper);
    DBGrid1 = new DbGrid(upper);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("点击一条记录，下面网格会显示收据明细信息"));
    auto col = [](const char *field, const char *title, int width, bool visible = true) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, visible};
    };
    DBGrid1->setQuery(&dbhouse->qfycx,
                      {col("sfbk", "是否补考费(费用类型)", 120), col("djh", "单据号", 130), col("sqr", "交款人", 80),
                       col("sfzh", "身份证号", 150), col("lxdh", "联系电话", 100), col("bkcx", "车型", 50),
                       col("zje", "合计金额", 80), col("djrq", "单据日期", 90), col("jsr", "经手人", 60),
                       col("je", "支出金额", 0, false), col("sfzf", "是否作废", 0, false), col("pxfy", "培训费用", 0, false),
                       col("ksfy", "考试费用", 0, false), col("bkfy", "补考费", 0, false),
                       col("yzfwf", "优质服务费", 0, false), col("zlf", "资料费", 0, false), col("zxfy", "照像费", 0, false),
                       col("zwfy", "采指纹费", 0, false), col("qtfy", "其它费用", 0, false),
                       col("fylx", "费用类别", 0, false), col("fybz", "费用标志", 0, false),
                       col("bzsm", "备注说明", 0, false), col("sfbk", "是否补考费", 70)});
    DBGrid1->setItemDelegate(new VoidedReceiptDelegate(DBGrid1));
    upperLay->addWidget(DBGrid1);
    lay->addWidget(upper, 3);

    auto *lower = new QGroupBox(QStringLiteral("收据明细信息"), this);
    lower->setObjectName(QStringLiteral("GroupBox2"));
    auto *lowerLay = new QVBoxLayout(lower);
    DBGrid2 = new DbGrid(lower);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setQuery(&dbhouse->qfymx,
                      {col("djh", "单据号", 130), col("xyxm", "学员姓名", 80), col("cx", "车型", 50),
                       col("mc", "费用名称", 120), col("dw", "单位", 50), col("sl", "数量", 60), col("dj", "单价", 70),
                       col("je", "金额", 80), col("drq", "日期", 90), col("sfzf", "是否作废", 0, false)});
    lowerLay->addWidget(DBGrid2);
    lay->addWidget(lower, 2);

    auto *status = new QHBoxLayout;
    const char *captions[4] = {"记录数：", "", "总金额：", ""};
    for (int i = 0; i < 4; ++i) {
        StatusPanel[i] = FeeWidgets::panel(this, QStringLiteral("StatusPanel%1").arg(i), QString::fromUtf8(captions[i]));
        status->addWidget(StatusPanel[i], i % 2 ? 1 : 0);
    }
    lay->addLayout(status);

    DateField::attach(Edit1, BitBtn1, DateField::ShowOnEnter, Edit2);
    DateField::attach(Edit2, BitBtn2);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormfycx::queryClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormfycx::newReceiptClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormfycx::modifyClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormfycx::exportReceiptsClick);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormfycx::exportLinesClick);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormfycx::statsClick);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormfycx::lineQueryClick);
    connect(BitBtn10, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn11, &QPushButton::clicked, this, &TFormfycx::newExpenseClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormfycx::gridCellClick);
}

TFormfycx::~TFormfycx()
{
    if (Formfycx == this)
        Formfycx = nullptr;
    if (dbhouse) {
        dbhouse->qfycx.close();
        dbhouse->qfymx.close();
    }
}

void TFormfycx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    ComboBox1->setCurrentIndex(ComboBox1->findText(FeeKinds::All));
    queryClick();
}

ReceiptFilter TFormfycx::filter() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()};
}

void TFormfycx::queryClick()
{
    Msg::guard(this, [this] {
        struct Refresh {
            TFormfycx *w;
            ~Refresh()
            {
                w->DBGrid1->refresh();
                w->DBGrid2->refresh();
            }
        } refresh{this};
        const FeeQueries::Totals t = m_queries.openReceipts(filter());
        StatusPanel[1]->setText(QString::number(t.count));
        StatusPanel[3]->setText(ShortestNumberText(t.sum));
    });
}

void TFormfycx::gridCellClick()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qfycx;
        if (!hasRows(q))
            return;
        SelectedRowId = q.value(QStringLiteral("iid")).toLongLong();
        m_queries.openReceiptLines(q.text(QStringLiteral("djh")));
        DBGrid2->refresh();
    });
}

void TFormfycx::newReceiptClick()
{
    TFormxysfgl *w = nullptr;
    Msg::guard(this, [&] {
        w = new TFormxysfgl(this);
        w->presetNewNumber();
        w->Edit1->setText(DateField::toText(QDate::currentDate()));
        w->Edit2->setText(CurrentOperatorCode);
        w->ini->click();
    });
    if (!w)
        return;
    // the receipt window's save re-opens qfycx with this window's conditions;
    // the count and total follow what it saved
    w->exec();
    delete w;
    queryClick();
}

void TFormfycx::modifyClick()
{
    db::Query &q = dbhouse->qfycx;
    if (!hasRows(q))
        return;
    TFormxysfgl *w = nullptr;
    Msg::guard(this, [&] {
        const QString number = q.text(QStringLiteral("djh"));
        // Only a receipt the window can hold whole is opened: nothing may be lost.
        if (auto refusal = ReceiptService(*dbhouse).modifyRefusal(number))
            Msg::fail(this, *refusal);
        w = new TFormxysfgl(this);
        w->Edit2->setText(q.text(QStringLiteral("jsr")));
        // the stored number replaces whatever is preset: a modify needs no new one
        w->Edit1->setText(DateField::toText(QDate::currentDate()));
        w->ini->click();
        w->loadStoredReceipt(number);
        w->exec();
    });
    delete w;
    // the save stores the receipt anew: its old iid is usually gone
    queryClick();
    if (q.isOpen())
        DBGrid1->locate(QStringLiteral("iid"), SelectedRowId);
}

void TFormfycx::exportReceiptsClick()
{
    if (hasRows(dbhouse->qfycx))
        ExportGridToExcelAsText(DBGrid1);
}

void TFormfycx::exportLinesClick()
{
    if (hasRows(dbhouse->qfymx))
        ExportGridToXls(DBGrid2);
}

void TFormfycx::statsClick()
{
    TFormxyjftj dlg(this);
    dlg.exec();
}

void TFormfycx::lineQueryClick()
{
    TFormjfmxcx dlg(this);
    dlg.exec();
}

void TFormfycx::newExpenseClick()
{
    Msg::guard(this, [this] {
        TFormxzfy dlg(this);
        // applicants in the order the coaches were entered; the built-in expense types
        dlg.prepareNew(ExpenseService(*dbhouse).coachNames(false), std::nullopt);
        dlg.exec();
    });
}
