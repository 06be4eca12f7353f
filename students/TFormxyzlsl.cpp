/*
 * Finds students by name, enrolment date range and ID number, then prints certificates or licence
 * application forms for them. The search button re-runs the list's query; the print methods read
 * that same query through dbhouse->qcxxyx, so what gets printed is whatever the last search left
 * in it. Printing has two routes: printForm fills a buffer and previews a report template, while
 * printSheets fills workbook sheets and hands them to sheetPrinter. TFormxyzlx runs its searches
 * on qcxxyx too, so neither window can count on finding its own rows there later.
 */
#include "students/TFormxyzlsl.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Spreadsheet.h"
#include "core/report/ReportEngine.h"
#include "core/FormKit.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

void printOnDefaultPrinter(const Spreadsheet &sheet)
{
    // no printer: nothing to print on, and the workbook printing never complained
    if (QPrinterInfo::defaultPrinter().isNull())
        return;
    // A new QPrinter starts on the system's default printer, so the sheet goes out without a print
    // dialog. The check above has already made sure that there is one.
    QPrinter printer(QPrinter::HighResolution);
    sheet.print(&printer);
}

// Adds one entry and gives it an object name, so that it can be found apart from its caption. The
// name is plain ASCII and is read as Latin-1; the caption holds Chinese text and therefore comes
// as a QString.
QAction *menuItem(QMenu *menu, const char *name, const QString &caption, bool visible = true)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setVisible(visible);
    return a;
}

ListWindow::Setup examFormsSetup()
{
    ListWindow::Setup s;
    // Names the query as a member of Tdbhouse. It has to stay the one that printForm and
    // printSheets use as dbhouse->qcxxyx, or the grid would show other students than the ones
    // printed.
    s.list = &Tdbhouse::qcxxyx;
    s.objectName = QStringLiteral("Formxyzlsl");
    s.title = QStringLiteral("体检办理");
    s.statusName = QStringLiteral("sb1");
    s.panels = {QStringLiteral("总记录数："), QString()};
    s.rowIdField = QString();
    return s;
}

} // namespace

// Builds the controls first and connects them last, so no handler runs on a half-built window.
// Formxyzlsl is not set here, unlike in TFormxyzlx, whose constructor registers itself.
TFormxyzlsl::TFormxyzlsl(QWidget *parent) : ListWindow(examFormsSetup(), parent), sheetPrinter(printOnDefaultPrinter)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名/拼音助记符"));
    // The tuple is unpacked by position: start edit, its button, end edit, its button. The four
    // object names in the last argument follow the same order.
    std::tie(Edit2, BitBtn1, Edit3, BitBtn2) = addDateRange(QStringLiteral("报名日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn1"), QStringLiteral("Edit3"), QStringLiteral("BitBtn2")});
    TypedText::acceptDate(Edit2, true);
    TypedText::acceptDate(Edit3, true);
    Edit4 = addSearchEdit(QStringLiteral("Edit4"), QStringLiteral("身份证号"), 18);
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    FileToolButton10 = FormKit::button(this, QStringLiteral("FileToolButton10"), QStringLiteral("体检打印"));
    spSkinMenuButton1 = FormKit::button(this, QStringLiteral("spSkinMenuButton1"), QStringLiteral("申请单管理"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));

    // Neither menu is attached to its button. The window owns them as their parent, and the click
    // handlers below pop them up.
    ViewMenu1 = new QMenu(this);
    ViewMenu1->setObjectName(QStringLiteral("ViewMenu1"));
    N7 = menuItem(ViewMenu1, "N7", QStringLiteral("单个打印"));
    N8 = menuItem(ViewMenu1, "N8", QStringLiteral("批量打印"));
    // Hidden entries, like MenuItem1 and MenuItem2 further down. They lead to printSheets, whereas
    // the visible print entries lead to printForm.
    N2 = menuItem(ViewMenu1, "N2", QStringLiteral("体检办理反面打印"), false);
    N1 = menuItem(ViewMenu1, "N1", QStringLiteral("体检办理正面打印"), false);
    ViewMenu1->addSeparator();
    N9 = menuItem(ViewMenu1, "N9", QStringLiteral("报表设计"));

    ViewMenu2 = new QMenu(this);
    ViewMenu2->setObjectName(QStringLiteral("ViewMenu2"));
    N3 = menuItem(ViewMenu2, "N3", QStringLiteral("单个打印"));
    N4 = menuItem(ViewMenu2, "N4", QStringLiteral("批量打印"));
    MenuItem1 = menuItem(ViewMenu2, "MenuItem1", QStringLiteral("申请办理正面打印"), false);
    MenuItem2 = menuItem(ViewMenu2, "MenuItem2", QStringLiteral("申请办理反面打印"), false);
    ViewMenu2->addSeparator();
    N6 = menuItem(ViewMenu2, "N6", QStringLiteral("申请单报表设计"));

    QHBoxLayout *buttons = addQueryRow();
    for (QPushButton *b : {spSkinButton1, FileToolButton10, spSkinMenuButton1, spSkinButton2})
        buttons->addWidget(b);
    QLabel *hint = FormKit::label(this, QStringLiteral("提示：请先点击“查询”按钮"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    addQueryRow()->addWidget(hint);

    // The first column has no field name because its running number does not come from the query;
    // the delegate installed on column 0 below draws it. A column inserted in front of it would
    // need that index moved.
    DBGrid1->setQuery(&list(),
                      {{QString(), QStringLiteral("序号"), 40},
                       {QStringLiteral("xyxm"), QStringLiteral("学员姓名")},
                       {QStringLiteral("xb"), QStringLiteral("性别")},
                       {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
                       {QStringLiteral("lxdh"), QStringLiteral("联系电话")},
                       {QStringLiteral("gddh"), QStringLiteral("固定电话")},
                       {QStringLiteral("bkcx"), QStringLiteral("报考车型")},
                       {QStringLiteral("jlcph"), QStringLiteral("教练车号")},
                       {QStringLiteral("jlxm"), QStringLiteral("教练姓名")},
                       {QStringLiteral("sfwd"), QStringLiteral("外地否")},
                       {QStringLiteral("km1slrq"), QStringLiteral("受理时间")},
                       {QStringLiteral("km1jnzrq"), QStringLiteral("技能证时间")},
                       {QStringLiteral("km1pbrq"), QStringLiteral("批班时间")},
                       {QStringLiteral("km2yyksrq"), QStringLiteral("考试时间")},
                       {QStringLiteral("km3pxrq"), QStringLiteral("培训时间")},
                       {QStringLiteral("jtaddr"), QStringLiteral("地址")},
                       {QStringLiteral("bmrq"), QStringLiteral("报名日期")},
                       {QStringLiteral("xfje"), QStringLiteral("学费金额")},
                       {QStringLiteral("jszcbrq"), QStringLiteral("驾驶证出本日期")},
                       {QStringLiteral("sflq"), QStringLiteral("领取否")},
                       {QStringLiteral("lqr"), QStringLiteral("领取人")},
                       {QStringLiteral("csrq"), QStringLiteral("出生日期")},
                       {QStringLiteral("bzsm"), QStringLiteral("备注")},
                       {QStringLiteral("yzbm"), QStringLiteral("邮政编码")}});
    DBGrid1->setItemDelegateForColumn(0, new FormKit::RowNumberDelegate(DBGrid1));

    using ExamForms::Form;
    using ExamForms::Sheet;
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxyzlsl::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
    // popup() takes screen coordinates, which is what QCursor::pos() gives, and returns at once;
    // the chosen entry arrives later through its own triggered signal.
    connect(FileToolButton10, &QPushButton::clicked, this, [this] { ViewMenu1->popup(QCursor::pos()); });
    connect(spSkinMenuButton1, &QPushButton::clicked, this, [this] { ViewMenu2->popup(QCursor::pos()); });
    // The flag picks the extent: false prints the current student, true every student of the list.
    connect(N7, &QAction::triggered, this, [this] { printForm(Form::Certificate, false); });
    connect(N8, &QAction::triggered, this, [this] { printForm(Form::Certificate, true); });
    connect(N3, &QAction::triggered, this, [this] { printForm(Form::Application, false); });
    connect(N4, &QAction::triggered, this, [this] { printForm(Form::Application, true); });
    connect(N9, &QAction::triggered, this, [this] { designForm(Form::Certificate); });
    connect(N6, &QAction::triggered, this, [this] { designForm(Form::Application); });
    connect(N1, &QAction::triggered, this, [this] { printSheets(Sheet::CertificateFront); });
    connect(N2, &QAction::triggered, this, [this] { printSheets(Sheet::CertificateBack); });
    connect(MenuItem1, &QAction::triggered, this, [this] { printSheets(Sheet::ApplicationFront); });
    connect(MenuItem2, &QAction::triggered, this, [this] { printSheets(Sheet::ApplicationBack); });
}

// Clears the global pointer only if it still points here, so closing one window does not wipe out
// the pointer to another.
TFormxyzlsl::~TFormxyzlsl()
{
    if (Formxyzlsl == this)
        Formxyzlsl = nullptr;
}

// Needed because qcxxyx lives in dbhouse and outlasts this window: rows opened by another window
// could otherwise appear here as if they had been searched for.
void TFormxyzlsl::firstShown()
{
    // the list stays empty until the operator asks
    list().close();
}

void TFormxyzlsl::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        // The results of these two calls are dropped. They are made for the check of the typed
        // dates, before the query runs; queryStudents then receives the texts themselves.
        TypedText::fieldDateTimeOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateTimeOrEmpty(this, Edit3, QStringLiteral("到"));
        ExamForms::queryStudents(list(), {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
    });
    listReopened();
}

// Fills the print buffer from the list, puts the grid back on a sensible row and previews the
// form's template. The order matters, since the preview must find the buffer already filled.
void TFormxyzlsl::printForm(ExamForms::Form form, bool all)
{
    Msg::guard(this, [this, form, all] {
        db::Query &list = dbhouse->qcxxyx;
        // Taken before fillBuffer, which can move the list's current row.
        const int row = list.recNo();
        QString refusal;
        // Zero means that nothing was buffered. With a refusal text the list has been left on the
        // student at fault, so recNo() is read afresh instead of using row; without one the method
        // ends silently.
        if (ExamForms::fillBuffer(*dbhouse, list, all, &refusal) == 0) {
            if (!refusal.isEmpty()) {
                DBGrid1->setCurrentRow(list.recNo()); // the student whose number is wrong
                Msg::show(this, refusal);
            }
            return;
        }
        // With the operator on row 5, a single print returns to row 5, while a print of the whole
        // list goes to row 0.
        if (all)
            DBGrid1->setCurrentRow(0);
        else
            DBGrid1->setCurrentRow(row);
        QString error;
        if (!report::previewReport(report::templatePath(ExamForms::templateName(form)), {}, this, &error,
                                   report::dbhouseResolver()))
            Msg::warning(this, error);
    });
}

// Opens the designer on the same template path that printForm previews for this form. No buffer is
// filled first, so the designer can be opened without any search.
void TFormxyzlsl::designForm(ExamForms::Form form)
{
    Msg::guard(this, [this, form] {
        QString error;
        if (!report::designReport(report::templatePath(ExamForms::templateName(form)), {}, this, &error,
                                  report::dbhouseResolver()))
            Msg::warning(this, error);
    });
}

void TFormxyzlsl::printSheets(ExamForms::Sheet sheet)
{
    Msg::guard(this, [this, sheet] {
        // The result is the number printed; at zero the grid is left as it is. sheetPrinter is
        // passed on as it stands at the time of the call, so a replacement set after construction
        // takes effect.
        if (ExamForms::printSheets(dbhouse->qcxxyx, sheet, sheetPrinter) > 0)
            DBGrid1->refresh();
    });
}
