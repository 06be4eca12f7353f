#include "students/TFormyykwkscx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "fees/FormParts.h"
#include "students/ExamWindowParts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QScreen>

using namespace FormParts;

TFormyykwkscx::TFormyykwkscx(QWidget *parent) : QDialog(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formyykwkscx"));
    setWindowTitle(QStringLiteral("已约考未考试学员记录"));
    resize(900, 560);

    auto *group = make<QGroupBox>(this, QStringLiteral("GroupBox1"), 10, 6, 880, 84);
    group->setTitle(QStringLiteral("查询条件"));
    label(group, QStringLiteral("科目名称"), 10, 22, 60);
    ComboBox1 = make<QComboBox>(group, QStringLiteral("ComboBox1"), 70, 22, 90, 22);
    ComboBox1->addItems({QStringLiteral("科目2"), QStringLiteral("科目3")});
    ComboBox1->setCurrentIndex(-1);
    BitBtn1 = button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"), 175, 20, 70);
    BitBtn2 = button(group, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"), 250, 20, 85);
    BitBtn3 = button(group, QStringLiteral("BitBtn3"), QStringLiteral("返回"), 340, 20, 70);
    pg1 = make<QProgressBar>(group, QStringLiteral("pg1"), 420, 24, 450, 16);
    pg1->setRange(0, 100);
    pg1->setValue(0);
    QLabel *hint = label(group, QStringLiteral("提示：以下显示的是填好考试日期(约考日期)还没有考试的学员！"), 10, 56, 860, 18);
    hint->setStyleSheet(QStringLiteral("color: blue"));

    DBGrid1 = make<DbGrid>(this, QStringLiteral("DBGrid1"), 10, 96, 880, 432);
    DBGrid1->setQuery(&dbhouse->qyycx, {{QStringLiteral("dabh"), QStringLiteral("档案号"), 90},
                                        {QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
                                        {QStringLiteral("xb"), QStringLiteral("性别"), 40},
                                        {QStringLiteral("bkcx"), QStringLiteral("报考车型"), 60},
                                        {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
                                        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
                                        {QStringLiteral("jlcph"), QStringLiteral("教练车牌号"), 90},
                                        {QStringLiteral("scbkrq"), QStringLiteral("约考日期"), 100},
                                        {QStringLiteral("km1gsj"), QStringLiteral("科目1通过时间"), 100, false},
                                        {QStringLiteral("sfbk"), QStringLiteral("是否已考试"), 70}});
    sb1 = make<QStatusBar>(this, QStringLiteral("sb1"), 0, 534, 900, 22);
    panels = FormParts::panels(sb1, {QStringLiteral("总记录数："), QString()});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormyykwkscx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormyykwkscx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // choosing a subject queries at once
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (m_shown)
            queryClick();
    });
}

void TFormyykwkscx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    ComboBox1->setCurrentIndex(0); // no query yet
    DBGrid1->refresh(); // the opener closed the list
    m_shown = true;
}

void TFormyykwkscx::done(int r)
{
    if (dbhouse) {
        dbhouse->qyycx.close();
        DBGrid1->refresh();
    }
    QDialog::done(r);
}

void TFormyykwkscx::queryClick()
{
    Msg::guard(this, [this] {
        if (ComboBox1->currentIndex() < 0)
            Msg::fail(this, QStringLiteral("科目名称不能为空！"));
        const int subject = ExamBookingService::subjectOf(ComboBox1->currentText());
        const int rows = m_service.runBookedNotExamined(subject, FormKit::progressOf(pg1));
        pg1->setMinimum(0);
        pg1->setValue(0);
        panels[1]->setText(QString::number(rows));
        dbhouse->qyycx.first();
    });
    DBGrid1->refresh();
}

void TFormyykwkscx::exportClick()
{
    db::Query &q = dbhouse->qyycx;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}
