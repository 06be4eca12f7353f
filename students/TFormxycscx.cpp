/*
 * Counts how often each student sat each subject and lists the result. Unlike a plain list query,
 * the count is a longer run by AttemptCountService with a progress bar, started only by the 统计
 * button. While it runs, m_counting turns away a second start and a request to close, and
 * afterwards listReopened brings the grid up to date.
 */
#include "students/TFormxycscx.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TypedText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
ListWindow::Setup attemptSetup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qcscx;
    s.objectName = QStringLiteral("Formxycscx");
    s.title = QStringLiteral("学员考试次数查询");
    // The inherited grid gets the object name DBGrid2, matching the extra pointer set in the
    // constructor.
    s.gridName = QStringLiteral("DBGrid2");
    s.panels = {}; // the window has no status bar
    s.queryGroup = QStringLiteral("查询条件");
    s.rowIdField = QString();
    return s;
}
} // namespace

// The service is bound to dbhouse here, so dbhouse must exist before the window is created.
TFormxycscx::TFormxycscx(QWidget *parent) : ListWindow(attemptSetup(), parent), m_service(*dbhouse)
{
    // Both names point to one widget, the grid made by ListWindow; there is no second grid to
    // refresh or delete.
    DBGrid2 = DBGrid1;
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名或身份证号"), 18);
    std::tie(Edit2, BitBtn4, Edit3, BitBtn5) = addDateRange(QStringLiteral("报名日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn4"), QStringLiteral("Edit3"), QStringLiteral("BitBtn5")});
    TypedText::acceptDate(Edit2, true);
    TypedText::acceptDate(Edit3, true);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("统计"));
    setQueryButton(BitBtn1);
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("导出"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    pg1 = FormKit::progressBar(this, QStringLiteral("pg1"));
    addQueryRow()->addWidget(pg1, 1);

    DBGrid2->setQuery(&list(), {{QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
                                {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
                                {QStringLiteral("bkcx"), QStringLiteral("拷考车型"), 70},
                                {QStringLiteral("km1cs"), QStringLiteral("科目1考试次数"), 100},
                                {QStringLiteral("km2cs"), QStringLiteral("科目2考试次数"), 100},
                                {QStringLiteral("km3cs"), QStringLiteral("科目3考试次数"), 100},
                                {QStringLiteral("km4cs"), QStringLiteral("科目4考试次数"), 100},
                                {QStringLiteral("bmrq"), QStringLiteral("报名日期"), 90}});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxycscx::countClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxycscx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

void TFormxycscx::firstShown()
{
    const QDate today = QDate::currentDate();
    Edit1->clear();
    // Only the fields are preset, from 365 days back up to today. No count starts on opening, so
    // the user can narrow the range first.
    Edit2->setText(DateText(today.addDays(-365)));
    Edit3->setText(DateText(today));
}

void TFormxycscx::closeEvent(QCloseEvent *e)
{
    // the count repaints as it goes; it is not left half done
    if (m_counting) {
        e->ignore();
        return;
    }
    ListWindow::closeEvent(e);
}

void TFormxycscx::countClick()
{
    // The progress display lets events through during the run, so another click could otherwise
    // start a second count inside the first.
    if (m_counting)
        return;
    m_counting = true;
    Msg::guard(this, [this] {
        // The fields are checked before the run starts, so a rejected date ends the attempt before
        // the service is called.
        TypedText::fieldDateTimeOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateTimeOrEmpty(this, Edit3, QStringLiteral("到"));
        m_service.run({Edit1->text(), Edit2->text(), Edit3->text()}, FormKit::progressOf(pg1, true));
        // Cleared before the message appears, because its event loop would otherwise run with
        // closeEvent still refusing to close. The list is refreshed first too, so the new counts
        // are visible behind the message.
        m_counting = false;
        listReopened();
        Msg::show(this, QStringLiteral("统计成功！"));
    });
    // Needed when an error ends the lambda before its own reset; otherwise the window could
    // neither count again nor be closed. After a success this only repeats the refresh.
    m_counting = false;
    listReopened();
}

void TFormxycscx::exportClick()
{
    db::Query &q = list();
    // Checks for rows first, since before the first count the list may not be open.
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid2);
}
