#include "students/TFormxycscx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "fees/FormParts.h"
#include "students/ExamWindowParts.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QProgressBar>

using namespace FormParts;

TFormxycscx::TFormxycscx(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxycscx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员考试次数查询"));
    resize(1000, 600);

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 10, 6, 980, 84);
    group->setTitle(QStringLiteral("查询条件"));
    label(group, QStringLiteral("学员姓名或身份证号"), 10, 22, 120);
    Edit1 = edit(group, QStringLiteral("Edit1"), 130, 22, 150);
    label(group, QStringLiteral("报名日期从"), 295, 22, 70);
    Edit2 = edit(group, QStringLiteral("Edit2"), 365, 22, 90);
    BitBtn4 = DateField::makeButton(group, QStringLiteral("BitBtn4"));
    BitBtn4->setGeometry(456, 22, 36, 22);
    label(group, QStringLiteral("到"), 498, 22, 20);
    Edit3 = edit(group, QStringLiteral("Edit3"), 518, 22, 90);
    BitBtn5 = DateField::makeButton(group, QStringLiteral("BitBtn5"));
    BitBtn5->setGeometry(609, 22, 36, 22);
    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("统计"), 660, 20, 70);
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("导出"), 735, 20, 70);
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("返回"), 810, 20, 70);
    pg1 = make<QProgressBar>(group, QStringLiteral("pg1"), 10, 56, 960, 16);
    pg1->setRange(0, 100);
    pg1->setValue(0);

    DBGrid2 = make<DbGrid>(this, QStringLiteral("DBGrid2"), 10, 96, 980, 494);
    DBGrid2->setQuery(&dbhouse->qcscx, {{QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
                                        {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
                                        {QStringLiteral("bkcx"), QStringLiteral("拷考车型"), 70},
                                        {QStringLiteral("km1cs"), QStringLiteral("科目1考试次数"), 100},
                                        {QStringLiteral("km2cs"), QStringLiteral("科目2考试次数"), 100},
                                        {QStringLiteral("km3cs"), QStringLiteral("科目3考试次数"), 100},
                                        {QStringLiteral("km4cs"), QStringLiteral("科目4考试次数"), 100},
                                        {QStringLiteral("bmrq"), QStringLiteral("报名日期"), 90}});

    DateField::attach(Edit2, BitBtn4, DateField::ShowOnEnter, Edit3);
    DateField::attach(Edit3, BitBtn5);
    TypedText::acceptDate(Edit2, true);
    TypedText::acceptDate(Edit3, true);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxycscx::countClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxycscx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

void TFormxycscx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = QDate::currentDate();
    Edit1->clear();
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
    QWidget::closeEvent(e);
    if (e->isAccepted() && dbhouse) {
        dbhouse->qcscx.close();
        DBGrid2->refresh();
    }
}

void TFormxycscx::countClick()
{
    if (m_counting)
        return;
    m_counting = true;
    Msg::guard(this, [this] {
        TypedText::fieldDateTimeOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateTimeOrEmpty(this, Edit3, QStringLiteral("到"));
        m_service.run({Edit1->text(), Edit2->text(), Edit3->text()}, FormKit::progressOf(pg1, true));
        m_counting = false;
        DBGrid2->refresh();
        Msg::show(this, QStringLiteral("统计成功！"));
    });
    m_counting = false;
    DBGrid2->refresh();
}

void TFormxycscx::exportClick()
{
    db::Query &q = dbhouse->qcscx;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid2);
}
