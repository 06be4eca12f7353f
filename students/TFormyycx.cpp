#include "students/TFormyycx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "fees/FormParts.h"
#include "students/ExamWindowParts.h"
#include "students/TFormyykwkscx.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>

using namespace FormParts;

TFormyycx::TFormyycx(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formyycx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员约考查询(可预约考试的学员记录)"));
    resize(1000, 600);

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 10, 6, 980, 110);
    group->setTitle(QStringLiteral("查询条件"));
    label(group, QStringLiteral("可预约的学员科目1通过后"), 10, 22, 150);
    Edit1 = edit(group, QStringLiteral("Edit1"), 160, 22, 50);
    TypedText::acceptCount(Edit1);
    Edit1->setText(QStringLiteral("10"));
    label(group, QStringLiteral("天"), 214, 22, 20);
    label(group, QStringLiteral("科目名称"), 245, 22, 60);
    ComboBox1 = make<QComboBox>(group, QStringLiteral("ComboBox1"), 305, 22, 90, 22);
    ComboBox1->addItems({QStringLiteral("科目2"), QStringLiteral("科目3")});
    label(group, QStringLiteral("是否补考"), 405, 22, 60);
    ComboBox2 = make<QComboBox>(group, QStringLiteral("ComboBox2"), 465, 22, 70, 22);
    ComboBox2->addItems({QStringLiteral("否"), QStringLiteral("是")});
    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"), 550, 20, 70);
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"), 625, 20, 85);
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("返回"), 715, 20, 70);
    BitBtn4 = button(group, QStringLiteral("BitBtn4"), QStringLiteral("学员信息"), 790, 20, 80);
    BitBtn5 = button(group, QStringLiteral("BitBtn5"), QStringLiteral("已约考还没有考试学员"), 10, 52, 170);
    pg1 = make<QProgressBar>(group, QStringLiteral("pg1"), 190, 56, 780, 16);
    pg1->setRange(0, 100);
    pg1->setValue(0);
    QLabel *hint1 = label(group,
                          QStringLiteral("提示：本模板功能主要用于查询科目1考试通过了，10天后可以预约考试的记录"
                                         "（包括补考没通过10天后可以约考的记录）！"),
                          10, 78, 960, 16);
    QLabel *hint2 = label(group,
                          QStringLiteral("(显示出来的记录是那些没有填好考试日期的学员，已经填好预约考勤日期的学员不显示出来)"),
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
                                        {QStringLiteral("km1gsj"), QStringLiteral("科目1通过时间"), 100},
                                        {QStringLiteral("scbkrq"), QStringLiteral("上次补考日期"), 100},
                                        {QStringLiteral("sfbk"), QStringLiteral("是否补考"), 60}});
    sb1 = make<QStatusBar>(this, QStringLiteral("sb1"), 0, 574, 1000, 22);
    panels = FormParts::panels(sb1, {QStringLiteral("总记录数："), QString()});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormyycx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormyycx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormyycx::studentClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormyycx::bookedClick);
}

void TFormyycx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] {
        // the work table still holds the last query of any window that fills it
        m_service.openList();
        panels[1]->setText(QString::number(dbhouse->qyycx.recordCount()));
        dbhouse->qyycx.first();
    });
    DBGrid1->refresh();
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
    if (GlobalSettings) {
        Edit1->setText(GlobalSettings->strgts);
        ComboBox1->setCurrentIndex(ComboBox1->findText(GlobalSettings->strkm));
        ComboBox2->setCurrentIndex(ComboBox2->findText(GlobalSettings->strbk));
    }
}

void TFormyycx::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (!e->isAccepted())
        return;
    if (dbhouse) {
        dbhouse->qyycx.close();
        DBGrid1->refresh();
    }
    if (Edit1->text().isEmpty())
        Edit1->setText(QStringLiteral("10"));
    if (GlobalSettings) {
        // kept as typed: the query converts the days when it needs them
        GlobalSettings->strgts = Edit1->text();
        GlobalSettings->strkm = ComboBox1->currentText();
        GlobalSettings->strbk = ComboBox2->currentText();
        GlobalSettings->SaveSettings();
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
        const QDate day = today.isValid() ? today : QDate::currentDate();
        TypedText::fieldCount(this, Edit1, QStringLiteral("天数"));
        const int rows = m_service.runBooking(kind, subject, Edit1->text(), day, FormKit::progressOf(pg1));
        pg1->setMinimum(0);
        pg1->setValue(0);
        panels[1]->setText(QString::number(rows));
        dbhouse->qyycx.first();
    });
    DBGrid1->refresh();
}

void TFormyycx::exportClick()
{
    db::Query &q = dbhouse->qyycx;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}

void TFormyycx::studentClick()
{
    ExamWindowParts::openListedStudent(this, m_service);
}

void TFormyycx::bookedClick()
{
    TFormyykwkscx dlg(this);
    dbhouse->qyycx.close();
    DBGrid1->refresh();
    dlg.exec();
    // the dialog closed the list; it stays empty until the next query, and so does its count
    DBGrid1->refresh();
    panels[1]->setText(QStringLiteral("0"));
}
