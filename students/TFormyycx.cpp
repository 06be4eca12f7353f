/*
 * Lists the students who can be booked for an exam, given a number of days, the subject and
 * whether it is a retake. queryClick checks these inputs and lets m_service fill the shared list
 * qyycx, which the grid shows; the export and the student editor then work on that list. The
 * inputs are restored from GlobalSettings when the window is first shown and stored there when it
 * closes. Free functions supply the window setup and the basic columns, and one opens the editor
 * on the list's current student.
 */
#include "students/TFormyycx.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TypedText.h"
#include "students/StudentEditorOpeners.h"
#include "students/TFormyykwkscx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

// The list is given as a pointer to a Tdbhouse member, so windows using this setup work on the
// same qyycx. The second panel starts empty; refreshTotals writes the count there, at index 1.
ListWindow::Setup BookingListSetup(const QString &objectName, const QString &title)
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qyycx;
    s.objectName = objectName;
    s.title = title;
    s.statusName = QStringLiteral("sb1");
    s.panels = {QStringLiteral("总记录数："), QString()};
    s.queryGroup = QStringLiteral("查询条件");
    return s;
}

// Holds just the student's own data; the constructor appends three more columns, for the 科目1 pass
// date, the last retake date and the retake flag.
QVector<GridColumn> BookingStudentColumns()
{
    return {{QStringLiteral("dabh"), QStringLiteral("档案号"), 90},
            {QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
            {QStringLiteral("xb"), QStringLiteral("性别"), 40},
            {QStringLiteral("bkcx"), QStringLiteral("报考车型"), 60},
            {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
            {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
            {QStringLiteral("jlcph"), QStringLiteral("教练车牌号"), 90}};
}

TFormyycx::TFormyycx(QWidget *parent) : ListWindow(BookingListSetup(QStringLiteral("Formyycx"), QStringLiteral("学员约考查询(可预约考试的学员记录)")), parent), m_service(*dbhouse)
{
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"), 4);
    TypedText::acceptCount(Edit1);
    Edit1->setText(QStringLiteral("10"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"), false);
    ComboBox1->addItems({QStringLiteral("科目2"), QStringLiteral("科目3")});
    ComboBox2 = FormKit::combo(this, QStringLiteral("ComboBox2"), false);
    ComboBox2->addItems({QStringLiteral("否"), QStringLiteral("是")});
    addToBar(FormKit::label(this, QStringLiteral("可预约的学员科目1通过后")));
    addToBar(Edit1);
    addToBar(FormKit::label(this, QStringLiteral("天")));
    addToBar(FormKit::label(this, QStringLiteral("科目名称")));
    addToBar(ComboBox1);
    addToBar(FormKit::label(this, QStringLiteral("是否补考")));
    addToBar(ComboBox2);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("学员信息"));

    QHBoxLayout *second = addQueryRow();
    BitBtn5 = FormKit::button(this, QStringLiteral("BitBtn5"), QStringLiteral("已约考还没有考试学员"));
    second->addWidget(BitBtn5);
    pg1 = FormKit::progressBar(this, QStringLiteral("pg1"));
    second->addWidget(pg1, 1);
    for (const QString &text :
         {QStringLiteral("提示：本模板功能主要用于查询科目1考试通过了，10天后可以预约考试的记录"
                         "（包括补考没通过10天后可以约考的记录）！"),
          QStringLiteral("(显示出来的记录是那些没有填好考试日期的学员，已经填好预约考勤日期的学员不显示出来)")}) {
        QLabel *hint = FormKit::label(this, text);
        hint->setStyleSheet(QStringLiteral("color: blue"));
        addQueryRow()->addWidget(hint);
    }

    DBGrid1->setQuery(&list(), BookingStudentColumns()
                                   << GridColumn{QStringLiteral("km1gsj"), QStringLiteral("科目1通过时间"), 100}
                                   << GridColumn{QStringLiteral("scbkrq"), QStringLiteral("上次补考日期"), 100}
                                   << GridColumn{QStringLiteral("sfbk"), QStringLiteral("是否补考"), 60});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormyycx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormyycx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormyycx::studentClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormyycx::bookedClick);
}

void TFormyycx::firstShown()
{
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    if (GlobalSettings) {
        Edit1->setText(GlobalSettings->strgts);
        // findText gives -1 for a stored text that is not among the entries, which leaves the box
        // blank; queryClick then refuses with a message until one is picked.
        ComboBox1->setCurrentIndex(ComboBox1->findText(GlobalSettings->strkm));
        ComboBox2->setCurrentIndex(ComboBox2->findText(GlobalSettings->strbk));
    }
    // the work table still holds the last query of any window that fills it
    m_service.openList();
    list().first();
}

void TFormyycx::refreshTotals()
{
    // A closed list counts as 0 and is not asked for its rows.
    if (StatusBar1)
        StatusBar1->setText(1, QString::number(list().isOpen() ? list().recordCount() : 0));
}

void TFormyycx::closeEvent(QCloseEvent *e)
{
    // The base class may refuse the close; then the window stays and the settings are left alone.
    ListWindow::closeEvent(e);
    if (!e->isAccepted())
        return;
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("10"));
    if (GlobalSettings) {
        // kept as typed: the query converts the days when it needs them
        GlobalSettings->strgts = Edit1->text();
        GlobalSettings->strkm = ComboBox1->currentText();
        GlobalSettings->strbk = ComboBox2->currentText();
        GlobalSettings->SaveSettingsSaying(this);
    }
}

void TFormyycx::queryClick()
{
    Msg::guard(this, [this] {
        if (Edit1->text().isEmpty())
            Edit1->setText(QStringLiteral("10"));
        if (ComboBox1->currentIndex() < 0)
            Msg::fail(this, QStringLiteral("科目名称不能为空！"));
        if (ComboBox2->currentIndex() < 0)
            Msg::fail(this, QStringLiteral("是否补考不能为空！"));
        const BookingQuery kind = ComboBox2->currentText() == QStringLiteral("是") ? BookingQuery::Retake
                                                                                 : BookingQuery::FirstBooking;
        const int subject = ExamBookingService::subjectOf(ComboBox1->currentText());
        // today, if it holds a valid date, takes the place of the system date.
        const QDate day = today.isValid() ? today : QDate::currentDate();
        // Called for its check alone: the result is dropped, and the text goes on to runBooking as
        // typed.
        TypedText::fieldCount(this, Edit1, QStringLiteral("天数"));
        m_service.runBooking(kind, subject, Edit1->text(), day, FormKit::progressOf(pg1));
        FormKit::resetProgress(pg1);
        list().first();
    });
    // Stands outside the guard, so it runs after a refused query as well.
    listReopened();
}

void TFormyycx::exportClick()
{
    db::Query &q = list();
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}

void TFormyycx::studentClick()
{
    OpenBookingListStudent(this, m_service);
}

void TFormyycx::bookedClick()
{
    TFormyykwkscx dlg(this);
    // With the list closed, the export and student buttons do nothing until a query fills it
    // again.
    list().close();
    listReopened();
    // the dialog closes the list; it stays empty until the next query, and so does its count
    runDialog(dlg);
}

// Works in two steps so that the editor does not run inside the guard: selectStudent is handed the
// ID of the current row, and ready is set only once that has gone through. A closed or empty list,
// a missing current row or a failure leaves ready false, and no editor opens.
void OpenBookingListStudent(QWidget *owner, ExamBookingService &service)
{
    bool ready = false;
    Msg::guard(owner, [&] {
        db::Query &list = dbhouse->qyycx;
        if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
            return;
        service.selectStudent(list.text(QStringLiteral("sfzh")));
        ready = true;
    });
    // the booking list keeps the rows of its last query
    if (ready)
        OpenStudentEditorOnCurrent(owner);
}
