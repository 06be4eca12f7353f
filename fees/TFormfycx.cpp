/*
 * Runs the receipt search window: an upper grid of receipts, a lower grid with the lines of the
 * receipt under the cursor, and status panels for count and sum. A query copies the search fields
 * into m_listed and opens the receipt list from that copy; the totals are computed from the same
 * copy, and a change of row reloads the lines. Adding or modifying a receipt happens in a separate
 * dialog, after which the lines are loaded again. Both grids show queries owned by the shared
 * dbhouse, so whatever else reopens those queries changes what is displayed here.
 */
#include "fees/TFormfycx.h"

#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/SelectedRowId.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/VoucherNo.h"
#include "core/FormKit.h"
#include "fees/TFormjfmxcx.h"
#include "fees/TFormxyjftj.h"
#include "fees/TFormxysfgl.h"
#include "fees/TFormxzfy.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// isOpen() is tested first, so a query that was never opened counts as having no rows.
bool hasRows(db::Query &q)
{
    return q.isOpen() && !q.isEmpty();
}
} // namespace

VoidedReceiptDelegate::VoidedReceiptDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// Looks the column up by field name, so the position of sfzf in the query doesn't matter. A closed
// query, or one without the field, gives -1 and the row is black. A row whose sfzf reads 是 is red;
// any other text, including an empty one, is black.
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
    // The base class must run first: it fills the option from the index, and would otherwise
    // overwrite the colours set below.
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor c = rowColor(index.row());
    option->palette.setColor(QPalette::Text, c);
    // A voided row stays red while selected; other rows keep the palette's normal highlight
    // colour.
    option->palette.setColor(QPalette::HighlightedText, c == Qt::red ? c : option->palette.color(QPalette::HighlightedText));
}

// Panels alternate caption and value: 0 and 2 hold the captions, 1 the count and 3 the sum.
// refreshTotals() writes to 1 and 3 by index, so reordering the panels means changing it too.
TFormfycx::TFormfycx(QWidget *parent)
    : ListWindow({.list = &Tdbhouse::qfycx,
                  .objectName = QStringLiteral("Formfycx"),
                  .title = QStringLiteral("费用信息管理"),
                  .panels = {QStringLiteral("记录数："), QString(), QStringLiteral("总金额："), QString()},
                  .panelNames = {QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1"),
                                 QStringLiteral("StatusPanel2"), QStringLiteral("StatusPanel3")},
                  .countPanel = 1,
                  .maximised = false,
                  .size = QSize(980, 620)},
                 parent),
      m_queries(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("单据日期从"));
    BitBtn1 = FormKit::dateButton(Edit1, QStringLiteral("BitBtn1"));
    addToBar(BitBtn1);
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("到"));
    BitBtn2 = FormKit::dateButton(Edit2, QStringLiteral("BitBtn2"));
    addToBar(BitBtn2);
    FormKit::focusAfterPick(Edit1, Edit2);
    Edit3 = addSearchEdit(QStringLiteral("Edit3"), QStringLiteral("身份证号或姓名或车型"), 18);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"), false);
    FormKit::fill(ComboBox1, FeeKinds::withAll());
    addToBar(FormKit::label(this, QStringLiteral("是否补考费")));
    addToBar(ComboBox1);

    QHBoxLayout *buttons = addQueryRow();
    const char *captions[] = {"查询", "学员收费新增", "修改", "导出汇总", "导出明细", "交费统计", "费用明费查询", "返回"};
    // Captions and member addresses run in parallel: entry i becomes BitBtn(i + 3), so i = 0 is 查询
    // in BitBtn3 and i = 7 is 返回 in BitBtn10. A new button needs an entry in both arrays and a
    // higher loop bound.
    QPushButton **made[] = {&BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7, &BitBtn8, &BitBtn9, &BitBtn10};
    for (int i = 0; i < 8; ++i) {
        *made[i] = FormKit::button(this, QStringLiteral("BitBtn%1").arg(i + 3), QString::fromUtf8(captions[i]));
        buttons->addWidget(*made[i]);
    }
    BitBtn11 = FormKit::button(this, QStringLiteral("BitBtn11"), QStringLiteral("费用支出新增"));
    // Hidden and placed in no layout, yet still connected below, so showing it would also require
    // adding it to the row.
    BitBtn11->hide();
    QLabel *hint = FormKit::label(this, QStringLiteral("(请先点击“收费新增”按钮)"), QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    buttons->addWidget(hint);

    QGroupBox *upper = putGridInGroup(QStringLiteral("收据汇总"), QStringLiteral("GroupBox1"));
    DBGrid1->setToolTip(QStringLiteral("点击一条记录，下面网格会显示收据明细信息"));
    // Columns are visible and not money unless stated otherwise; the hidden ones pass width 0 and
    // false.
    auto col = [](const char *field, const char *title, int width, bool visible = true, bool money = false) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, visible, money};
    };
    DBGrid1->setQuery(&list(),
                      {col("sfbk", "是否补考费(费用类型)", 120), col("djh", "单据号", 130), col("sqr", "交款人", 80),
                       col("sfzh", "身份证号", 150), col("lxdh", "联系电话", 100), col("bkcx", "车型", 50),
                       col("zje", "合计金额", 80, true, true), col("djrq", "单据日期", 90), col("jsr", "经手人", 60),
                       col("je", "支出金额", 0, false), col("sfzf", "是否作废", 0, false), col("pxfy", "培训费用", 0, false),
                       col("ksfy", "考试费用", 0, false), col("bkfy", "补考费", 0, false),
                       col("yzfwf", "优质服务费", 0, false), col("zlf", "资料费", 0, false), col("zxfy", "照像费", 0, false),
                       col("zwfy", "采指纹费", 0, false), col("qtfy", "其它费用", 0, false),
                       col("fylx", "费用类别", 0, false), col("fybz", "费用标志", 0, false),
                       col("bzsm", "备注说明", 0, false), col("sfbk", "是否补考费", 70)});
    DBGrid1->setItemDelegate(new VoidedReceiptDelegate(DBGrid1));

    auto *lower = new QGroupBox(QStringLiteral("收据明细信息"), this);
    lower->setObjectName(QStringLiteral("GroupBox2"));
    auto *lowerLay = new QVBoxLayout(lower);
    lowerLay->setContentsMargins(2, 2, 2, 2);
    DBGrid2 = new DbGrid(lower);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setQuery(&dbhouse->qfymx,
                      {col("djh", "单据号", 130), col("xyxm", "学员姓名", 80), col("cx", "车型", 50),
                       col("mc", "费用名称", 120), col("dw", "单位", 50), col("sl", "数量", 60), col("dj", "单价", 70, true, true),
                       col("je", "金额", 80, true, true), col("drq", "日期", 90), col("sfzf", "是否作废", 0, false)});
    lowerLay->addWidget(DBGrid2);
    // receipts above, the lines of the one under the cursor below
    body()->setStretchFactor(upper, 3);
    // Inserted directly after the upper group; spare height is shared 3 to 2, so 500 spare pixels
    // split roughly 300 and 200.
    body()->insertWidget(body()->indexOf(upper) + 1, lower, 2);

    connect(BitBtn3, &QPushButton::clicked, this, &TFormfycx::queryClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormfycx::newReceiptClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormfycx::modifyClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormfycx::exportReceiptsClick);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormfycx::exportLinesClick);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormfycx::statsClick);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormfycx::lineQueryClick);
    connect(BitBtn10, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn11, &QPushButton::clicked, this, &TFormfycx::newExpenseClick);
}

TFormfycx::~TFormfycx()
{
    // The global pointer is cleared only if it still refers to this window, so a newer instance
    // isn't lost.
    if (Formfycx == this)
        Formfycx = nullptr;
    // dbhouse may already be gone at this point. The line query belongs to it and outlives the
    // window, hence the explicit close.
    if (dbhouse)
        dbhouse->qfymx.close();
}

void TFormfycx::firstShown()
{
    // Must precede openList(), because filter() reads the combo's current text.
    ComboBox1->setCurrentIndex(ComboBox1->findText(FeeKinds::All));
    // the figures follow once the window is shown: counting a large list twice costs
    openList();
}

ReceiptFilter TFormfycx::filter() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()};
}

void TFormfycx::openList()
{
    Msg::guard(this, [this] {
        // Keeps the conditions the list was opened with. If the user then types another date
        // without querying, the totals still describe the rows on screen.
        m_listed = filter();
        m_queries.openReceiptList(m_listed);
    });
    DBGrid2->refresh();
}

void TFormfycx::queryClick()
{
    openList();
    Msg::guard(this, [this] { listReopened(); });
}

void TFormfycx::refreshTotals()
{
    // Without an open list the figures are blanked rather than shown as zero.
    if (!list().isOpen()) {
        StatusBar1->setText(1, QString());
        StatusBar1->setText(3, QString());
        return;
    }
    const FeeQueries::Totals t = m_queries.receiptTotals(m_listed);
    StatusBar1->setText(1, QString::number(t.count));
    StatusBar1->setAmount(3, t.sum);
}

void TFormfycx::loadLines()
{
    Msg::guard(this, [this] {
        // The ID number goes along with the receipt number because two receipts can share a
        // number. With no current receipt both are empty strings.
        m_queries.openReceiptLines(listHasRows() ? list().text(QStringLiteral("djh")) : QString(),
                                   listHasRows() ? list().text(QStringLiteral("sfzh")) : QString());
    });
    DBGrid2->refresh();
}

void TFormfycx::showCurrentRow()
{
    loadLines();
}

void TFormfycx::newReceiptClick()
{
    // Owned here although it has a parent: the dialog is destroyed when the handler returns
    // instead of lingering until this window closes.
    std::unique_ptr<TFormxysfgl> w;
    Msg::guard(this, [&] {
        w.reset(new TFormxysfgl(this));
        w->presetNewNumber();
        w->Edit1->setText(DateField::toText(QDate::currentDate()));
        w->Edit2->setText(CurrentOperatorCode);
        w->ini->click();
    });
    if (!w)
        return;
    // the receipt window's save re-opens qfycx with this window's conditions
    runDialog(*w);
    loadLines();
}

void TFormfycx::modifyClick()
{
    if (!listHasRows())
        return;
    db::Query &q = list();
    std::unique_ptr<TFormxysfgl> w;
    Msg::guard(this, [&] {
        // Number and iid are read from the current row before the dialog opens, since a save may
        // reopen or move the list.
        const QString number = q.text(QStringLiteral("djh"));
        // the receipt of the row: another one may have the same number
        const qint64 row = q.value(QStringLiteral("iid")).toLongLong();
        // Only a receipt the window can hold whole is opened: nothing may be lost.
        if (auto refusal = ReceiptService(*dbhouse).modifyRefusal(number, row))
            Msg::fail(this, *refusal);
        w.reset(new TFormxysfgl(this));
        w->Edit2->setText(q.text(QStringLiteral("jsr")));
        // the stored number replaces whatever is preset: a modify needs no new one
        w->Edit1->setText(DateField::toText(QDate::currentDate()));
        // The stored receipt is loaded last, so what it writes to the fields replaces the values
        // set above.
        w->ini->click();
        w->loadStoredReceipt(number, row);
    });
    if (!w)
        return;
    // the save stores the receipt anew under another iid: the list returns to
    // that one, not to another receipt of its number
    runDialog(*w);
    Msg::guard(this, [&] {
        // A savedRow() of 0 leaves the list where it is. Otherwise SelectedRowId has to be set
        // before relocate() is called.
        if (const qint64 saved = w->savedRow()) {
            SelectedRowId = saved;
            relocate();
        }
    });
    loadLines();
}

void TFormfycx::exportReceiptsClick()
{
    if (listHasRows())
        ExportGridToExcelAsText(DBGrid1);
}

void TFormfycx::exportLinesClick()
{
    // Checks the line query itself, as listHasRows() speaks for the upper list.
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
    // The coach names are read inside the guard as well, so a database error there is handled like
    // one in the dialog.
    Msg::guard(this, [this] {
        TFormxzfy dlg(this);
        // applicants in the order the coaches were entered; the built-in expense types
        dlg.prepareNew(ExpenseService(*dbhouse).coachNames(false), std::nullopt);
        dlg.exec();
    });
}
