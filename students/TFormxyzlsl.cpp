#include "students/TFormxyzlsl.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Spreadsheet.h"
#include "core/report/ReportEngine.h"
#include "students/ListWindowParts.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace ListWindowParts;

namespace {

void printOnDefaultPrinter(const Spreadsheet &sheet)
{
    // no printer: nothing to print on, and the workbook printing never complained
    if (QPrinterInfo::defaultPrinter().isNull())
        return;
    QPrinter printer(QPrinter::HighResolution);
    sheet.print(&printer);
}

QAction *menuItem(QMenu *menu, const char *name, const QString &caption, bool visible = true)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setVisible(visible);
    return a;
}

} // namespace

TFormxyzlsl::TFormxyzlsl(QWidget *parent) : QWidget(parent), sheetPrinter(printOnDefaultPrinter)
{
    setObjectName(QStringLiteral("Formxyzlsl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("体检办理"));

    Edit1 = edit(this, "Edit1");
    Edit2 = edit(this, "Edit2");
    Edit3 = edit(this, "Edit3");
    Edit4 = edit(this, "Edit4");
    BitBtn1 = dateButton(this, "BitBtn1");
    BitBtn2 = dateButton(this, "BitBtn2");
    DateField::attach(Edit2, BitBtn1, DateField::ShowOnEnter, Edit3);
    DateField::attach(Edit3, BitBtn2);
    TypedText::acceptDate(Edit2, true);
    TypedText::acceptDate(Edit3, true);
    spSkinButton1 = button(this, "spSkinButton1", QStringLiteral("查询"));
    FileToolButton10 = button(this, "FileToolButton10", QStringLiteral("体检打印"));
    spSkinMenuButton1 = button(this, "spSkinMenuButton1", QStringLiteral("申请单管理"));
    spSkinButton2 = button(this, "spSkinButton2", QStringLiteral("返回"));

    ViewMenu1 = new QMenu(this);
    ViewMenu1->setObjectName(QStringLiteral("ViewMenu1"));
    N7 = menuItem(ViewMenu1, "N7", QStringLiteral("单个打印"));
    N8 = menuItem(ViewMenu1, "N8", QStringLiteral("批量打印"));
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

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("学员姓名/拼音助记符"), this), 0, 0);
    bar->addWidget(Edit1, 0, 1);
    bar->addWidget(new QLabel(QStringLiteral("报名日期从"), this), 0, 2);
    bar->addWidget(Edit2, 0, 3);
    bar->addWidget(BitBtn1, 0, 4);
    bar->addWidget(new QLabel(QStringLiteral("到"), this), 0, 5);
    bar->addWidget(Edit3, 0, 6);
    bar->addWidget(BitBtn2, 0, 7);
    bar->addWidget(new QLabel(QStringLiteral("身份证号"), this), 1, 0);
    bar->addWidget(Edit4, 1, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {spSkinButton1, FileToolButton10, spSkinMenuButton1, spSkinButton2})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *hint = new QLabel(QStringLiteral("提示：请先点击“查询”按钮"), this);
    hint->setStyleSheet(QStringLiteral("color: red;"));

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->qcxxyx,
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
    DBGrid1->setItemDelegateForColumn(0, new RowNumberDelegate(DBGrid1));

    QVector<QLabel *> panels;
    QStatusBar *status = statusBar(this, {QStringLiteral("总记录数："), QString()}, &panels);
    countLabel = panels.at(1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(buttons);
    lay->addWidget(hint);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(status);

    using ExamForms::Form;
    using ExamForms::Sheet;
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxyzlsl::spSkinButton1Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(FileToolButton10, &QPushButton::clicked, this, [this] { ViewMenu1->popup(QCursor::pos()); });
    connect(spSkinMenuButton1, &QPushButton::clicked, this, [this] { ViewMenu2->popup(QCursor::pos()); });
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

TFormxyzlsl::~TFormxyzlsl()
{
    if (Formxyzlsl == this)
        Formxyzlsl = nullptr;
    if (dbhouse) {
        dbhouse->qcxxyx.close();
        DBGrid1->refresh();
    }
}

void TFormxyzlsl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
    // the list stays empty until the operator asks
    dbhouse->qcxxyx.close();
    DBGrid1->refresh();
}

void TFormxyzlsl::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateTimeOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateTimeOrEmpty(this, Edit3, QStringLiteral("到"));
        ExamForms::queryStudents(dbhouse->qcxxyx,
                                 {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
        DBGrid1->refresh();
        countLabel->setText(QString::number(dbhouse->qcxxyx.recordCount()));
    });
}

void TFormxyzlsl::printForm(ExamForms::Form form, bool all)
{
    Msg::guard(this, [this, form, all] {
        db::Query &list = dbhouse->qcxxyx;
        const int row = list.recNo();
        if (ExamForms::fillBuffer(*dbhouse, list, all) == 0)
            return;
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
        if (ExamForms::printSheets(dbhouse->qcxxyx, sheet, sheetPrinter) > 0)
            DBGrid1->refresh();
    });
}
