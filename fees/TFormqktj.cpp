/*
 * Shows the outstanding amount per customer for a name and a range of registration dates. Each
 * query has ArrearsService run the statistics anew, with the progress bar following, and takes the
 * row count and the total from its result. The base class is told not to count, so queryClick is
 * the one place here that writes the two figures. The first showing fills in a default range and
 * runs the query at once.
 */
#include "fees/TFormqktj.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TBrDateForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

TFormqktj::TFormqktj(QWidget *parent)
    : ListWindow({.list = &Tdbhouse::qqktj,
                  .objectName = QStringLiteral("Formqktj"),
                  .title = QStringLiteral("欠款统计"),
                  .panels = {QStringLiteral("总记录数："), QString(), QStringLiteral("总欠金额："), QString()},
                  .panelNames = {QStringLiteral("Panel0"), QStringLiteral("Panel1"), QStringLiteral("Panel2"),
                                 QStringLiteral("Panel3")},
                  // both figures come from the run that rebuilt the list
                  .countPanel = -1,
                  .maximised = false,
                  .size = QSize(760, 560)},
                 parent),
      m_service(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("姓名"));
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("登记日期从"));
    SpeedButton1 = FormKit::button(this, QStringLiteral("SpeedButton1"), QStringLiteral(">>>"));
    addToBar(SpeedButton1);
    Edit3 = addSearchEdit(QStringLiteral("Edit3"), QStringLiteral("到"));
    SpeedButton2 = FormKit::button(this, QStringLiteral("SpeedButton2"), QStringLiteral(">>>"));
    addToBar(SpeedButton2);
    // The date buttons stay hidden: dates are typed here.
    SpeedButton1->hide();
    SpeedButton2->hide();

    QHBoxLayout *row = addQueryRow();
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The buttons are added without a stretch factor, so the progress bar, added with 1, takes the
    // width they leave.
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn1, BitBtn2, BitBtn3})
        row->addWidget(w);
    row->addWidget(ProgressBar1, 1);

    DBGrid1->setQuery(&list(), {{QStringLiteral("khmc"), QStringLiteral("姓名"), 120},
                                {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 140},
                                {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 180},
                                {QStringLiteral("yqkje"), QStringLiteral("总欠款金额"), 110, true, true}});

    // Each button is tied to the edit it fills. The field is captured by value because the pair is
    // gone after its iteration, while the lambda runs at a later click.
    for (auto [button, field] : {std::pair{SpeedButton1, Edit2}, std::pair{SpeedButton2, Edit3}})
        connect(button, &QPushButton::clicked, this, [this, field] {
            TBrDateForm picker(this);
            if (picker.exec() == QDialog::Accepted)
                field->setText(DateText(picker.SelectedDate()));
        });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormqktj::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqktj::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormqktj::~TFormqktj()
{
    // The comparison keeps a second instance from clearing a pointer that refers to another
    // window.
    if (Formqktj == this)
        Formqktj = nullptr;
}

void TFormqktj::firstShown()
{
    Edit1->clear();
    // Read once, so both ends of the range come from the same day even around midnight. The start
    // lies 180 days back: in a year without a leap day, 30 June gives 1 January.
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    queryClick();
}

void TFormqktj::queryClick()
{
    // The dates go to the service as typed text. If the run fails, the lines that write the status
    // bar are not reached and the figures of the last successful run stay.
    Msg::guard(this, [this] {
        const ArrearsTotals t = m_service.runStatistics(Edit1->text(), Edit2->text(), Edit3->text(),
                                                        FormKit::progressOf(ProgressBar1, true));
        StatusBar1->setText(1, QString::number(t.rows));
        StatusBar1->setAmount(3, t.total);
    });
    // Outside the guard, so the grid is redrawn after a failed run too and does not go on showing
    // rows from before it.
    DBGrid1->refresh();
}

void TFormqktj::exportClick()
{
    // An empty list ends the export here, before a workbook is begun.
    if (listHasRows())
        ExportGridToXls(DBGrid1);
}
