/*
 * Shows insurance and inspection records that fall due within a number of lead days, and lets the
 * user mark them as processed or undo that. The constructor builds four tab pages from small
 * helpers and hides two of them. A query button turns the lead days into a limit date, lets
 * VehicleReminders open one of dbhouse's queries and refreshes the grids on it. The insurance page
 * uses qbxdq, while the review and inspection pages share qnjdq, so their grids are refreshed
 * together. The queries belong to dbhouse and are closed with the window.
 */
#include "basedata/TFormdqts.h"

#include "core/ChildWindows.h"

#include "core/FormKit.h"
#include "basedata/VehicleReminders.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Money.h"
#include "core/helpers/PickList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Colours the text of a row by its processed state. The highlighted-text role gets the same
// colour, so a selected row does not lose the mark.
class ProcessedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first because it can take the text colour from the model, which
        // would undo the colour chosen below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor c = TFormdqts::isProcessedRow(index) ? QColor(Qt::red) : QColor(Qt::black);
        option->palette.setColor(QPalette::Text, c);
        option->palette.setColor(QPalette::HighlightedText, c);
    }
};

QVector<GridColumn> insuranceColumns()
{
    return {{QStringLiteral("sfcl"), QStringLiteral("是否处理"), 60},  {QStringLiteral("Cphm"), QStringLiteral("车牌号"), 90},
            {QStringLiteral("bsdh"), QStringLiteral("保单号"), 100},   {QStringLiteral("Tbrq"), QStringLiteral("日期"), 85},
            {QStringLiteral("bszl"), QStringLiteral("项目种类"), 80},  {QStringLiteral("bsgsmc"), QStringLiteral("公司名称(保险公司名)"), 140},
            {QStringLiteral("tbje"), QStringLiteral("金额"), 70},      {QStringLiteral("Jsr"), QStringLiteral("经手人"), 70},
            {QStringLiteral("Dqrq"), QStringLiteral("到期日期"), 85}};
}

QVector<GridColumn> inspectionColumns()
{
    return {{QStringLiteral("sfcl"), QStringLiteral("是否处理"), 60}, {QStringLiteral("cphm"), QStringLiteral("车牌号"), 90},
            {QStringLiteral("Njrq"), QStringLiteral("年检日期"), 85}, {QStringLiteral("Njh"), QStringLiteral("年检号"), 100},
            {QStringLiteral("njfy"), QStringLiteral("年检金额"), 70}, {QStringLiteral("dqrq"), QStringLiteral("到期日期"), 85},
            {QStringLiteral("Cgsmc"), QStringLiteral("车管所名称"), 110}, {QStringLiteral("Jsr"), QStringLiteral("经手人"), 70}};
}

// Carries the parts of one tab page between the helper functions while the constructor runs. The
// pointers are borrowed, as the widgets and layouts are owned through Qt's parent chain.
struct Page {
    QWidget *widget;
    QVBoxLayout *lay;
    QHBoxLayout *bar;
};

// The button bar enters the page's layout before anything else, so a grid added later lands below
// it.
Page makePage(QTabWidget *tabs, const QString &name, const QString &title)
{
    auto *w = new QWidget(tabs);
    w->setObjectName(name);
    auto *lay = new QVBoxLayout(w);
    auto *bar = new QHBoxLayout;
    lay->addLayout(bar);
    tabs->addTab(w, title);
    return {w, lay, bar};
}

// Places the edit between two labels so that the bar reads as one sentence around the number. The
// typing rule comes from VehicleReminders, which also turns the text into a date later.
QLineEdit *leadDaysField(Page &p, const char *name)
{
    QLineEdit *e = FormKit::edit(p.widget, QString::fromLatin1(name));
    e->setMaximumWidth(60);
    TypedText::acceptNumbers(e, VehicleReminders::leadDaysRule());
    p.bar->addWidget(FormKit::label(p.widget, QStringLiteral("提前")));
    p.bar->addWidget(e);
    p.bar->addWidget(FormKit::label(p.widget, QStringLiteral("天到期提醒")));
    return e;
}

// The order of the items matters: showEvent() picks the starting choice by number, with 0 for 是
// and 1 for 否. The query methods pass on the item's text, so the wording matters too.
QComboBox *processedFilter(Page &p, const char *name)
{
    QComboBox *c = FormKit::combo(p.widget, QString::fromLatin1(name));
    c->addItems({QStringLiteral("是"), QStringLiteral("否")});
    p.bar->addWidget(FormKit::label(p.widget, QStringLiteral("是否处理")));
    p.bar->addWidget(c);
    return c;
}

QPushButton *pageButton(Page &p, const char *name, const QString &text)
{
    QPushButton *b = FormKit::button(p.widget, QString::fromLatin1(name), text);
    p.bar->addWidget(b);
    return b;
}

// Attaches a grid to a query it does not own, so the query has to outlive the grid's use of it.
// The delegate gets the grid as parent because setItemDelegate() does not take ownership. The
// stretch of 1 gives the grid the page's spare height.
DbGrid *pageGrid(Page &p, const char *name, db::Query &q, const QVector<GridColumn> &cols, bool red)
{
    auto *g = new DbGrid(p.widget);
    g->setObjectName(QString::fromLatin1(name));
    g->setQuery(&q, cols);
    if (red)
        g->setItemDelegate(new ProcessedRowDelegate(g));
    p.lay->addWidget(g, 1);
    return g;
}
} // namespace

TFormdqts::TFormdqts(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formdqts"));
    setWindowTitle(QStringLiteral("到期提示信息"));
    // Qt deletes the window after it is closed, so it has to be created with new and not on the
    // stack.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 520);
    auto *lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(PageControl1);

    Page p1 = makePage(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("保险到期"));
    Edit1 = leadDaysField(p1, "Edit1");
    ComboBox1 = processedFilter(p1, "ComboBox1");
    BitBtn1 = pageButton(p1, "BitBtn1", QStringLiteral("查询"));
    BitBtn2 = pageButton(p1, "BitBtn2", QStringLiteral("导出Excel"));
    BitBtn3 = pageButton(p1, "BitBtn3", QStringLiteral("返回"));
    BitBtn4 = pageButton(p1, "BitBtn4", QStringLiteral("处理"));
    BitBtn5 = pageButton(p1, "BitBtn5", QStringLiteral("取消处理"));
    p1.bar->addStretch(1);
    DBGrid1 = pageGrid(p1, "DBGrid1", dbhouse->qbxdq, insuranceColumns(), true);

    Page p2 = makePage(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("年审到期"));
    Edit2 = leadDaysField(p2, "Edit2");
    BitBtn6 = pageButton(p2, "BitBtn6", QStringLiteral("查询"));
    BitBtn7 = pageButton(p2, "BitBtn7", QStringLiteral("导出Excel"));
    BitBtn8 = pageButton(p2, "BitBtn8", QStringLiteral("返回"));
    p2.bar->addStretch(1);
    DBGrid2 = pageGrid(p2, "DBGrid2", dbhouse->qnjdq, inspectionColumns(), false);

    Page p3 = makePage(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("年检到期"));
    Edit3 = leadDaysField(p3, "Edit3");
    ComboBox2 = processedFilter(p3, "ComboBox2");
    BitBtn9 = pageButton(p3, "BitBtn9", QStringLiteral("查询"));
    BitBtn10 = pageButton(p3, "BitBtn10", QStringLiteral("导出Excel"));
    BitBtn11 = pageButton(p3, "BitBtn11", QStringLiteral("返回"));
    BitBtn12 = pageButton(p3, "BitBtn12", QStringLiteral("处理"));
    BitBtn13 = pageButton(p3, "BitBtn13", QStringLiteral("取消处理"));
    p3.bar->addStretch(1);
    // This grid sits on the same query as DBGrid2, so a query run for either page replaces the
    // rows of both.
    DBGrid3 = pageGrid(p3, "DBGrid3", dbhouse->qnjdq, inspectionColumns(), true);

    Page p4 = makePage(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("短信发送"));
    int n = 1;
    for (const char *t : {"发送保险到期", "发送保养到期", "发送规费到期", "发送驾照到期", "发送年检到期"}) {
        auto *c = new QCheckBox(QString::fromUtf8(t), p4.widget);
        // The counter starts at 1 and goes up after each use, which names the boxes CheckBox1 to
        // CheckBox5 in the order of the texts.
        c->setObjectName(QStringLiteral("CheckBox%1").arg(n++));
        p4.lay->addWidget(c);
    }
    BitBtn14 = pageButton(p4, "BitBtn14", QStringLiteral("发送"));
    BitBtn15 = pageButton(p4, "BitBtn15", QStringLiteral("返回"));
    p4.bar->addStretch(1);
    p4.lay->addStretch(1);

    // Indexes follow the order of the makePage() calls, so 1 is 年审到期 and 3 is 短信发送. The pages are
    // hidden rather than removed, which keeps the other indexes and the member pointers valid.
    PageControl1->setTabVisible(1, false);
    PageControl1->setTabVisible(3, false);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormdqts::insuranceQuery);
    // Enter in a page's fields runs that page's query
    FormKit::enterPresses(p1.widget, BitBtn1);
    FormKit::enterPresses(p2.widget, BitBtn6);
    FormKit::enterPresses(p3.widget, BitBtn9);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormdqts::insuranceExport);
    // Both buttons of a pair share one method; true sets the processed state and false takes it
    // back.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { insuranceProcess(true); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { insuranceProcess(false); });
    connect(BitBtn6, &QPushButton::clicked, this, &TFormdqts::reviewQuery);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormdqts::reviewExport);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormdqts::inspectionQuery);
    connect(BitBtn10, &QPushButton::clicked, this, &TFormdqts::inspectionExport);
    connect(BitBtn12, &QPushButton::clicked, this, [this] { inspectionProcess(true); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { inspectionProcess(false); });
    for (QPushButton *b : {BitBtn3, BitBtn8, BitBtn11})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
}

TFormdqts::~TFormdqts()
{
    if (Formdqts == this)
        Formdqts = nullptr;
    // Covers a window destroyed without a close event, for example together with its parent. After
    // a close event the lists are left alone, as they may be in use elsewhere by now.
    if (!m_closed)
        closeLists();
}

void TFormdqts::closeLists()
{
    // The destructor can get here as well, so a dbhouse that is already null is passed over.
    if (dbhouse) {
        dbhouse->qbxdq.close();
        dbhouse->qnjdq.close();
    }
}

void TFormdqts::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // the window is freed later; by then the next window may own the lists
    m_closed = true;
    closeLists();
}

void TFormdqts::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown more than once, and a later show must not reset the tab and filters
    // the user has chosen.
    if (m_shown)
        return;
    m_shown = true;
    PageControl1->setCurrentIndex(0);
    // Index 1 is 否, so both filters start on records not yet processed.
    ComboBox1->setCurrentIndex(1);
    ComboBox2->setCurrentIndex(1);
    ChildWindows::fitColumns(this, DBGrid1, height());
}

// Reads sfcl from the query behind the model, so it works for a cell in any column. A model of
// another type, a closed query or a missing field counts as not processed. The check for an open
// query matters because closeLists() closes the queries while the grids still exist. The model's
// row number is used directly as the query's row.
bool TFormdqts::isProcessedRow(const QModelIndex &index)
{
    auto *model = qobject_cast<const QueryModel *>(index.model());
    if (!model || !model->query() || !model->query()->isOpen())
        return false;
    const int f = model->query()->fieldIndex(QStringLiteral("sfcl"));
    return f >= 0 && db::Query::displayText(model->query()->valueAt(index.row(), f)) == QStringLiteral("是");
}

QDate TFormdqts::dueLimit(QLineEdit *edit)
{
    // The zero is written into the edit itself, so the user sees the number the limit was worked
    // out from.
    if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
    // The limit is counted from the current date at each call, so a window left open overnight
    // gets a new limit with its next query.
    return TypedText::inField(this, edit,
                              [](const QString &t) { return VehicleReminders::dueLimit(QDate::currentDate(), t); });
}

void TFormdqts::insuranceQuery()
{
    Msg::guard(this, [this] {
        // The limit is worked out before the query is touched, so an exception at this step leaves
        // the list on screen as it was.
        const QDate limit = dueLimit(Edit1);
        VehicleReminders::openInsuranceDue(dbhouse->qbxdq, limit, ComboBox1->currentText());
        DBGrid1->refresh();
    });
}

void TFormdqts::reviewQuery()
{
    Msg::guard(this, [this] {
        const QDate limit = dueLimit(Edit2);
        // This page has no processed filter, so just the limit is passed. Both grids are refreshed
        // below because both draw from qnjdq.
        VehicleReminders::openReviewDue(dbhouse->qnjdq, limit);
        DBGrid2->refresh();
        DBGrid3->refresh();
    });
}

void TFormdqts::inspectionQuery()
{
    Msg::guard(this, [this] {
        const QDate limit = dueLimit(Edit3);
        // Replaces whatever reviewQuery() last put into qnjdq, since the two pages have one query
        // between them.
        VehicleReminders::openInspectionDue(dbhouse->qnjdq, limit, ComboBox2->currentText());
        DBGrid2->refresh();
        DBGrid3->refresh();
    });
}

void TFormdqts::insuranceProcess(bool processed)
{
    Msg::guard(this, [this, processed] {
        db::Query &q = dbhouse->qbxdq;
        // A row count alone is not enough: recNo() below zero means that no row is current, and
        // the question and the update both need one.
        if (!PickList::hasRows(q) || q.recNo() < 0)
            return;
        Msg::confirmOrAbort(this, (processed ? QStringLiteral("您确定要处理到期日期为：")
                                             : QStringLiteral("您确定要取消到期日期为：")) +
                                      q.text(QStringLiteral("dqrq")) + QStringLiteral("记录吗？"));
        // The update runs on qup, a separate query, and takes the iid of the row whose date was
        // shown in the question.
        VehicleReminders::setInsuranceProcessed(dbhouse->qup, q.value(QStringLiteral("iid")).toLongLong(), processed);
        // The list holds the old sfcl until it is reopened, and the row colour is read from there,
        // so the refresh has to come after this.
        PickList::reopen(q);
        DBGrid1->refresh();
    });
}

// Follows the same steps as insuranceProcess(), but on qnjdq and with the plate in the question.
// Leaving through the confirmation skips both the update and the reopening.
void TFormdqts::inspectionProcess(bool processed)
{
    Msg::guard(this, [this, processed] {
        db::Query &q = dbhouse->qnjdq;
        if (!PickList::hasRows(q) || q.recNo() < 0)
            return;
        Msg::confirmOrAbort(this, (processed ? QStringLiteral("您确定要处理车牌号为：")
                                             : QStringLiteral("您确定要取消车牌号为：")) +
                                      q.text(QStringLiteral("cphm")) + QStringLiteral("记录吗？"));
        VehicleReminders::setInspectionProcessed(dbhouse->qup, q.value(QStringLiteral("iid")).toLongLong(), processed);
        PickList::reopen(q);
        DBGrid2->refresh();
        DBGrid3->refresh();
    });
}

void TFormdqts::insuranceExport()
{
    Msg::guard(this, [this] {
        // An empty list ends the click without a file or a message.
        if (PickList::hasRows(dbhouse->qbxdq))
            ExportGridToXls(DBGrid1);
    });
}

void TFormdqts::reviewExport()
{
    Msg::guard(this, [this] {
        // This page exports through ExportGridToExcel(), while the other two use
        // ExportGridToXls().
        if (PickList::hasRows(dbhouse->qnjdq))
            ExportGridToExcel(DBGrid2);
    });
}

void TFormdqts::inspectionExport()
{
    Msg::guard(this, [this] {
        // The row test looks at the shared query, so it also passes on rows that reviewQuery()
        // loaded.
        if (PickList::hasRows(dbhouse->qnjdq))
            ExportGridToXls(DBGrid3);
    });
}
