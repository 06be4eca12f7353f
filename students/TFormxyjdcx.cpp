#include "students/TFormxyjdcx.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "students/ListWindowParts.h"
#include "students/ProgressQueries.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace ListWindowParts;

TFormxyjdcx::TFormxyjdcx(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formxyjdcx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员进度查询"));

    Edit1 = edit(this, "Edit1");
    Edit2 = edit(this, "Edit2");
    Edit3 = edit(this, "Edit3");
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    Edit4 = edit(this, "Edit4");
    Edit5 = edit(this, "Edit5");
    BitBtn1 = dateButton(this, "BitBtn1");
    BitBtn2 = dateButton(this, "BitBtn2");
    DateField::attach(Edit2, BitBtn1, DateField::ShowOnEnter, Edit3);
    DateField::attach(Edit3, BitBtn2);
    spSkinButton1 = button(this, "spSkinButton1", QStringLiteral("查询"));
    spSkinButton6 = button(this, "spSkinButton6", QStringLiteral("导出Excel"));
    spSkinButton2 = button(this, "spSkinButton2", QStringLiteral("返回"));

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("学员姓名/拼音助记符"), this), 0, 0);
    bar->addWidget(Edit1, 0, 1);
    bar->addWidget(new QLabel(QStringLiteral("报名日期从"), this), 0, 2);
    bar->addWidget(Edit2, 0, 3);
    bar->addWidget(BitBtn1, 0, 4);
    bar->addWidget(new QLabel(QStringLiteral("到"), this), 0, 5);
    bar->addWidget(Edit3, 0, 6);
    bar->addWidget(BitBtn2, 0, 7);
    bar->addWidget(new QLabel(QStringLiteral("  档案号"), this), 1, 0);
    bar->addWidget(Edit4, 1, 1);
    bar->addWidget(new QLabel(QStringLiteral("教练姓名"), this), 1, 2);
    bar->addWidget(Edit5, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {spSkinButton1, spSkinButton6, spSkinButton2})
        buttons->addWidget(b);
    auto *hint = new QLabel(QStringLiteral("提示：已毕业的学员这里不显示"), this);
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    buttons->addWidget(hint);
    buttons->addStretch();

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->qjdcx, {{QStringLiteral("xybh"), QStringLiteral("学员编号")},
                                        {QStringLiteral("xyxm"), QStringLiteral("姓名")},
                                        {QStringLiteral("dah"), QStringLiteral("档案号")},
                                        {QStringLiteral("xskh"), QStringLiteral("学时卡号")},
                                        {QStringLiteral("jdy"), QStringLiteral("监督员(教练)")},
                                        {QStringLiteral("cphm"), QStringLiteral("教练车牌号")},
                                        {QStringLiteral("bmrq"), QStringLiteral("报名日期")},
                                        {QStringLiteral("fwlb"), QStringLiteral("服务类别")},
                                        {QStringLiteral("ykxsjd"), QStringLiteral("一科进度")},
                                        {QStringLiteral("ekxsjd"), QStringLiteral("二科桩考进度")},
                                        {QStringLiteral("ekxsjd2"), QStringLiteral("二科场考进度")},
                                        {QStringLiteral("skxsjd"), QStringLiteral("三科进度")},
                                        {QStringLiteral("sfscwb"), QStringLiteral("上传完成否")},
                                        {QStringLiteral("Hbjl"), QStringLiteral("换班记录")},
                                        {QStringLiteral("Hjljl"), QStringLiteral("换教练记录")}});
    QVector<QLabel *> panels;
    QStatusBar *status = statusBar(this, {QStringLiteral("记录数："), QString()}, &panels);
    countLabel = panels.at(1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(buttons);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(status);

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxyjdcx::spSkinButton1Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxyjdcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

TFormxyjdcx::~TFormxyjdcx()
{
    if (Formxyjdcx == this)
        Formxyjdcx = nullptr;
    if (dbhouse) {
        dbhouse->qjdcx.close();
        DBGrid1->refresh();
    }
}

void TFormxyjdcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
    Msg::guard(this, [this] {
        const QDate today = QDate::currentDate();
        Edit2->setText(DateText(today.addDays(-180)));
        Edit3->setText(DateText(today));
        ProgressQueries::openLegacyProgressPeriod(dbhouse->qjdcx, today.addDays(-180), today);
        DBGrid1->refresh();
        countLabel->setText(QString::number(dbhouse->qjdcx.recordCount()));
    });
}

void TFormxyjdcx::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        ProgressQueries::openLegacyProgress(
            dbhouse->qjdcx, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()});
        DBGrid1->refresh();
        countLabel->setText(QString::number(dbhouse->qjdcx.recordCount()));
    });
}

void TFormxyjdcx::spSkinButton6Click()
{
    db::Query &list = dbhouse->qjdcx;
    if (!list.isOpen() || list.isEmpty())
        return;
    ExportGridToExcel(DBGrid1);
}

void OpenLegacyStudentProgress(const QString &coachName)
{
    CloseChildForms();
    if (Formxyjdcx)
        return;
    OpenChildWindow(Formxyjdcx);
    Formxyjdcx->Edit5->setReadOnly(false);
    Formxyjdcx->Edit5->setText(coachName);
}
