#include "students/TFormyycx2.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "fees/FormParts.h"
#include "students/ExamWindowParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>

using namespace FormParts;

TFormyycx2::TFormyycx2(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formyycx2"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("科目考试没通过后超过10天的可以约考的学员查询"));
    resize(1000, 600);

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 10, 6, 980, 110);
    group->setTitle(QStringLiteral("查询条件"));
    label(group, QStringLiteral("科目2科目3考试没过超过"), 10, 22, 150);
    Edit1 = edit(group, QStringLiteral("Edit1"), 160, 22, 50);
    TypedText::acceptCount(Edit1);
    Edit1->setText(QStringLiteral("10"));
    label(group, QStringLiteral("天"), 214, 22, 20);
    label(group, QStringLiteral("科目名称"), 245, 22, 60);
    ComboBox1 = make<QComboBox>(group, QStringLiteral("ComboBox1"), 305, 22, 90, 22);
    ComboBox1->addItems({QStringLiteral("科目2"), QStringLiteral("科目3")});
    ComboBox1->setCurrentIndex(-1);
    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"), 410, 20, 70);
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"), 485, 20, 85);
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("返回"), 575, 20, 70);
    BitBtn4 = button(group, QStringLiteral("BitBtn4"), QStringLiteral("学员信息"), 650, 20, 80);
    pg1 = make<QProgressBar>(group, QStringLiteral("pg1"), 10, 56, 960, 16);
    pg1->setRange(0, 100);
    pg1->setValue(0);
    QLabel *hint1 = label(group, QStringLiteral("提示：本模板功能主要用于查询科目2科目3考试没通过超过10天可以约考学员！"),
                          10, 78, 960, 16);
    QLabel *hint2 = label(group,
                          QStringLiteral("(显示出来的记录是那些没有填好考试日期的学员，已经填好预约考试日期的学员不显示出来)"),
                          10, 92, 960, 16);
    for (QLabel *h : {hint1, hint2})
        h->setStyleSheet(QStringLiteral("color: blue"));

    DBGrid1 = make<DbGrid>(this, QStringLiteral("DBGrid1"), 10, 122, 980, 446);
    DBGrid1->setQuery(&dbhouse->qyycx, {{QStringLiteral("dabh"), QStringLiteral("档案号"), 90},
                                        {QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
                                        {QStringLiteral("xb"), QStringLiteral("性别"), 40},
                                        {QStringLiteral("bkcx"), QStringLiteral("报考车型"), 60},
                                        {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
                                        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
                                        {QStringLiteral("jlcph"), QStringLiteral("教练车牌号"), 90},
                                        {QStringLiteral("scbkrq"), QStringLiteral("上次考试日期"), 100}});
    sb1 = make<QStatusBar>(this, QStringLiteral("sb1"), 0, 574, 1000, 22);
    panels = FormParts::panels(sb1, {QStringLiteral("总记录数："), QString()});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormyycx2::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormyycx2::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormyycx2::studentClick);
}

void TFormyycx2::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted() && dbhouse) {
        dbhouse->qyycx.close();
        DBGrid1->refresh();
    }
}

void TFormyycx2::queryClick()
{
    Msg::guard(this, [this] {
        if (Edit1->text().isEmpty())
            Edit1->setText(QStringLiteral("10"));
        if (ComboBox1->currentIndex() < 0)
            Msg::fail(this, QStringLiteral("科目名称不能为空！"));
        const int subject = ExamBookingService::subjectOf(ComboBox1->currentText());
        const QDate day = today.isValid() ? today : QDate::currentDate();
        TypedText::fieldCount(this, Edit1, QStringLiteral("天数"));
        const int rows = m_service.runBooking(BookingQuery::RetakeAfterFailedFirst, subject, Edit1->text(), day,
                                              FormKit::progressOf(pg1));
        pg1->setMinimum(0);
        pg1->setValue(0);
        panels[1]->setText(QString::number(rows));
        dbhouse->qyycx.first();
    });
    DBGrid1->refresh();
}

void TFormyycx2::exportClick()
{
    db::Query &q = dbhouse->qyycx;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}

void TFormyycx2::studentClick()
{
    ExamWindowParts::openListedStudent(this, m_service);
}
