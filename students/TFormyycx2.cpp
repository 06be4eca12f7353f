/*
 * A query window for students who may be booked for a retake: the operator gives a number of
 * waiting days and a subject, and queryClick checks both before ExamBookingService rebuilds the
 * rows behind list(). The grid is bound to that list once, in the constructor, so a query only has
 * to refill the list and let the window catch up. Export and the student button work on what the
 * last query left there, and an accepted close closes the list again.
 */
#include "students/TFormyycx2.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TypedText.h"
#include "students/TFormyycx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TFormyycx2::TFormyycx2(QWidget *parent) : ListWindow(BookingListSetup(QStringLiteral("Formyycx2"),
                                    QStringLiteral("科目考试没通过后超过10天的可以约考的学员查询")),
                 parent), m_service(*dbhouse)
{
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"), 4);
    TypedText::acceptCount(Edit1);
    Edit1->setText(QStringLiteral("10"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"), false);
    ComboBox1->addItems({QStringLiteral("科目2"), QStringLiteral("科目3")});
    // No subject is chosen at first, so a query before a choice ends at the index check in
    // queryClick.
    ComboBox1->setCurrentIndex(-1);
    addToBar(FormKit::label(this, QStringLiteral("科目2科目3考试没过超过")));
    addToBar(Edit1);
    addToBar(FormKit::label(this, QStringLiteral("天")));
    addToBar(FormKit::label(this, QStringLiteral("科目名称")));
    addToBar(ComboBox1);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("学员信息"));
    pg1 = FormKit::progressBar(this, QStringLiteral("pg1"));
    addQueryRow()->addWidget(pg1, 1);
    for (const QString &text :
         {QStringLiteral("提示：本模板功能主要用于查询科目2科目3考试没通过超过10天可以约考学员！"),
          QStringLiteral("(显示出来的记录是那些没有填好考试日期的学员，已经填好预约考试日期的学员不显示出来)")}) {
        QLabel *hint = FormKit::label(this, text);
        hint->setStyleSheet(QStringLiteral("color: blue"));
        addQueryRow()->addWidget(hint);
    }

    DBGrid1->setQuery(&list(), BookingStudentColumns()
                                   << GridColumn{QStringLiteral("scbkrq"), QStringLiteral("上次考试日期"), 100});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormyycx2::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormyycx2::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormyycx2::studentClick);
}

void TFormyycx2::closeEvent(QCloseEvent *e)
{
    // The base class runs first because the close may be refused there; the list is closed only if
    // the event is still accepted, and the refresh lets the grid follow the closed query.
    ListWindow::closeEvent(e);
    if (e->isAccepted() && dbhouse) {
        list().close();
        DBGrid1->refresh();
    }
}

void TFormyycx2::queryClick()
{
    Msg::guard(this, [this] {
        // An emptied field falls back to 10 and shows it, so the check below and the query both
        // see that value.
        if (Edit1->text().isEmpty())
            Edit1->setText(QStringLiteral("10"));
        if (ComboBox1->currentIndex() < 0)
            Msg::fail(this, QStringLiteral("科目名称不能为空！"));
        const int subject = ExamBookingService::subjectOf(ComboBox1->currentText());
        const QDate day = today.isValid() ? today : QDate::currentDate();
        // Called for its check alone: the service receives the field's own text, not a converted
        // number.
        TypedText::fieldCount(this, Edit1, QStringLiteral("天数"));
        m_service.runBooking(BookingQuery::RetakeAfterFailedFirst, subject, Edit1->text(), day,
                             FormKit::progressOf(pg1));
        FormKit::resetProgress(pg1);
        list().first();
    });
    // Outside the guard, so the window follows the list's state also after a query that ended in a
    // message.
    listReopened();
}

void TFormyycx2::exportClick()
{
    db::Query &q = list();
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}

void TFormyycx2::studentClick()
{
    OpenBookingListStudent(this, m_service);
}
