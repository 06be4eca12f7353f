#include "fees/TFormqktj.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/FormKit.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TBrDateForm.h"
#include "fees/FormParts.h"

#include <QProgressBar>

using namespace FormParts;

TFormqktj::TFormqktj(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formqktj"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("欠款统计"));
    resize(760, 560);

    label(this, QStringLiteral("姓名"), 10, 12, 36);
    Edit1 = edit(this, QStringLiteral("Edit1"), 48, 12, 110);
    label(this, QStringLiteral("登记日期从"), 170, 12, 70);
    Edit2 = edit(this, QStringLiteral("Edit2"), 240, 12, 95);
    SpeedButton1 = DateField::makeButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(336, 12, 36, 22);
    label(this, QStringLiteral("到"), 377, 12, 20);
    Edit3 = edit(this, QStringLiteral("Edit3"), 397, 12, 95);
    SpeedButton2 = DateField::makeButton(this, QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(493, 12, 36, 22);
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"), 10, 44, 75);
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"), 90, 44, 85);
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"), 180, 44, 75);
    ProgressBar1 = make<QProgressBar>(this, QStringLiteral("ProgressBar1"), 270, 48, 480, 18);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    DBGrid1 = make<DbGrid>(this, QStringLiteral("DBGrid1"), 10, 80, 740, 450);
    DBGrid1->setQuery(&dbhouse->qqktj, {{QStringLiteral("khmc"), QStringLiteral("姓名"), 120},
                                        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 140},
                                        {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 180},
                                        {QStringLiteral("yqkje"), QStringLiteral("总欠款金额"), 110}});
    StatusBar1 = make<QStatusBar>(this, QStringLiteral("StatusBar1"), 0, 536, 760, 22);
    panels = FormParts::panels(StatusBar1, {QStringLiteral("总记录数："), QString(), QStringLiteral("总欠金额："), QString()});

    // The date buttons stay hidden: dates are typed here.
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
    if (Formqktj == this)
        Formqktj = nullptr;
    if (dbhouse)
        dbhouse->qqktj.close();
}

void TFormqktj::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Edit1->clear();
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    queryClick();
}

void TFormqktj::queryClick()
{
    Msg::guard(this, [this] {
        const ArrearsTotals t = m_service.runStatistics(Edit1->text(), Edit2->text(), Edit3->text(), FormKit::progressOf(ProgressBar1, true));
        panels[1]->setText(QString::number(t.rows));
        panels[3]->setText(ShortestNumberText(t.total));
    });
    DBGrid1->refresh();
}

void TFormqktj::exportClick()
{
    db::Query &q = dbhouse->qqktj;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}
