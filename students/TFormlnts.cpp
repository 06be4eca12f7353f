/*
 * Lists students whose deadline falls within a chosen number of advance days and opens a student's
 * record from the list. The visible buttons, the Enter key and a double click press two hidden
 * buttons, whose handlers run the query and open the editor. Edit1 holds the days for the current
 * query, while Edit2 edits the stored setting; both start from the same value. The window owns its
 * query m_list, so the grid must not outlive it. OpenExpiryReminderWindow creates the window,
 * registers it in Formlnts and queries at once.
 */
#include "students/TFormlnts.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/ExpiryReminder.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "students/StudentEditorOpeners.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Builds the grid columns from a table of field name and caption pairs, with the 序号 column placed
// in front. A new column needs only a new pair, as long as the due query delivers that field.
QVector<GridColumn> dueColumns()
{
    static const char *const cols[][2] = {
        {"xyxm", "学员姓名"},       {"xb", "性别"},           {"sfzh", "身份证号"},   {"lxdh", "联系电话"},
        {"bkcx", "报考车型"},       {"jlcph", "教练车号"},    {"jlxm", "教练姓名"},   {"sfwd", "外地否"},
        {"km1slrq", "受理时间"},    {"km1jnzrq", "技能证时间"}, {"km1pbrq", "批班时间"}, {"km2yyksrq", "考试时间"},
        {"km3pxrq", "培训时间"},    {"jtaddr", "地址"},       {"bmrq", "报名日期"},   {"xfje", "学费金额"},
        {"jszcbrq", "驾驶证出本日期"}, {"bzsm", "备注"}};
    QVector<GridColumn> out{{QString(), QStringLiteral("序号"), 40}};
    for (const auto &c : cols)
        out.append({QLatin1String(c[0]), QString::fromUtf8(c[1]), 0});
    return out;
}

} // namespace

// m_list takes its connection from dbhouse in the initialiser list, so dbhouse has to exist before
// the window is created.
TFormlnts::TFormlnts(QWidget *parent) : QWidget(parent), m_list(&dbhouse->adoacccon, QStringLiteral("qdqts"))
{
    setObjectName(QStringLiteral("Formlnts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("到期提示"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("到期提示"));
    PageControl1->addTab(TabSheet2, QStringLiteral("提前天数设置"));

    Edit1 = FormKit::edit(TabSheet1, QStringLiteral("Edit1"), 6);
    spSkinButton1 = FormKit::button(TabSheet1, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton2 = FormKit::button(TabSheet1, QStringLiteral("spSkinButton2"), QStringLiteral("导出Excel"));
    spSkinButton4 = FormKit::button(TabSheet1, QStringLiteral("spSkinButton4"), QStringLiteral("详细信息"));
    spSkinButton5 = FormKit::button(TabSheet1, QStringLiteral("spSkinButton5"), QStringLiteral("返回"));
    BitBtn1 = FormKit::button(TabSheet1, QStringLiteral("BitBtn1"), QString());
    BitBtn2 = FormKit::button(TabSheet1, QStringLiteral("BitBtn2"), QString());
    // The hidden buttons are in no layout but stay enabled. QPushButton::click works on a hidden
    // button and does nothing on a disabled one, so disabling them would also disable the visible
    // buttons that forward to them.
    BitBtn1->hide();
    BitBtn2->hide();
    DBGrid1 = new DbGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("双击可以查询详细信息"));
    DBGrid1->setQuery(&m_list, dueColumns());

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("提前"), TabSheet1));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("天"), TabSheet1));
    bar->addWidget(new QLabel(QStringLiteral("(0为不提前天数)"), TabSheet1));
    for (QPushButton *b : {spSkinButton1, spSkinButton2, spSkinButton4, spSkinButton5})
        bar->addWidget(b);
    bar->addStretch(1);
    auto *page1 = new QVBoxLayout(TabSheet1);
    page1->addLayout(bar);
    page1->addWidget(DBGrid1, 1);

    Edit2 = FormKit::edit(TabSheet2, QStringLiteral("Edit2"), 6);
    spSkinButton3 = FormKit::button(TabSheet2, QStringLiteral("spSkinButton3"), QStringLiteral("保存"));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("提前提醒天数"), TabSheet2));
    row->addWidget(Edit2);
    row->addWidget(spSkinButton3);
    row->addStretch(1);
    auto *page2 = new QVBoxLayout(TabSheet2);
    page2->addLayout(row);
    page2->addStretch(1);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(PageControl1);

    TypedText::acceptCount(Edit1);
    TypedText::acceptCount(Edit2);
    // presets before any opener clicks the query
    if (GlobalSettings) {
        // The two fields go separate ways from here. Changing Edit1 affects only this window's
        // query, and saving Edit2 changes the setting without touching Edit1 or the rows on show.
        Edit1->setText(GlobalSettings->str_tqs);
        Edit2->setText(GlobalSettings->str_tqs);
    }

    connect(BitBtn1, &QPushButton::clicked, this, &TFormlnts::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormlnts::BitBtn2Click);
    connect(spSkinButton1, &QPushButton::clicked, BitBtn1, &QPushButton::click);
    // Enter on the first page follows the same chain as a mouse click: spSkinButton1, then
    // BitBtn1, then BitBtn1Click with its error display.
    FormKit::enterPresses(TabSheet1, spSkinButton1);
    connect(spSkinButton4, &QPushButton::clicked, BitBtn2, &QPushButton::click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, BitBtn2, &QPushButton::click);
    connect(spSkinButton2, &QPushButton::clicked, this, &TFormlnts::spSkinButton2Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormlnts::spSkinButton3Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &QWidget::close);
}

TFormlnts::~TFormlnts()
{
    // Cleared only when the global still refers to this window, so a newer instance keeps its
    // registration.
    if (Formlnts == this)
        Formlnts = nullptr;
    delete DBGrid1; // its model reads m_list, which goes first
    m_list.close();
}

void TFormlnts::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    // Closes the query as soon as the window closes. The destructor closes it once more, which
    // covers a window destroyed without a close event.
    m_list.close();
}

void TFormlnts::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Show events arrive again after hiding or restoring. The flag limits the maximising to the
    // first, so a size the user has chosen since then is kept.
    if (m_shown)
        return;
    m_shown = true;
    // opened beside the other windows, it keeps the frame's window menu
    MaximiseInFrame(this, false, true);
}

// Errors are left to the caller: BitBtn1Click shows them, and OpenExpiryReminderWindow drops them.
void TFormlnts::runQuery()
{
    QString lead = Edit1->text();
    const int a = ExpiryReminder::leadDays(lead);
    // lead is written back, so the field shows whatever text leadDays left in it, next to the rows
    // found with the returned number.
    Edit1->setText(lead);
    ExpiryReminder::openDue(m_list, a, QDate::currentDate());
    DBGrid1->refresh();
}

void TFormlnts::BitBtn1Click()
{
    Msg::guard(this, [this] { runQuery(); });
}

void TFormlnts::BitBtn2Click()
{
    // The shared opener keeps the ID field read-only here too: the editor's
    // save is keyed by the ID, so an edited ID would leave the old row behind
    // and replace another student's row without asking.
    OpenStudentEditorOnCurrent(this, DBGrid1, &m_list);
}

void TFormlnts::spSkinButton2Click()
{
    db::Query &q = m_list;
    if (!q.isOpen() || q.isEmpty())
        return;
    // Text cells matter for the sfzh column: Excel keeps 15 significant digits in a number, so an
    // 18-digit ID number stored as one would lose its last three.
    ExportGridToExcelAsText(DBGrid1);
}

void TFormlnts::spSkinButton3Click()
{
    // An emptied field becomes 0, which the first page explains as no advance days, so the setting
    // does not receive an empty text.
    if (Edit2->text().isEmpty())
        Edit2->setText(QStringLiteral("0"));
    if (GlobalSettings)
        GlobalSettings->str_tqs = Edit2->text();
    Msg::show(this, QStringLiteral("保存成功"));
}

void OpenExpiryReminderWindow()
{
    // An open window is left as it is, neither raised nor queried again.
    if (Formlnts)
        return;
    try {
        auto *w = new TFormlnts();
        Formlnts = w;
        ChildWindows::attach(w, [w] {
            // The comparison keeps a late callback for this window from clearing the pointer to
            // one opened after it.
            if (Formlnts == w)
                Formlnts = nullptr;
        });
        w->PageControl1->setCurrentWidget(w->TabSheet1);
        // Calls runQuery directly, since BitBtn1Click would show a message on a database error. If
        // the query throws, the window is already attached and stays open, and the user can query
        // again from it.
        w->runQuery();
    } catch (...) {
        // the reminder never stands in the operator's way
    }
}
