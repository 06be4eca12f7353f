/*
 * Lets the user search student progress by name, enrolment dates, file number and coach, and
 * export the rows found. Everything shown comes from one shared query, Tdbhouse::qjdcx: the grid
 * is bound to it once, and the ProgressQueries functions reopen it. The first showing asks for a
 * date period only, while the search button sends all five fields. OpenLegacyStudentProgress works
 * through the global window pointer, which the destructor clears.
 */
#include "students/TFormxyjdcx.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/FormKit.h"
#include "students/ProgressQueries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
ListWindow::Setup progressSetup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qjdcx;
    s.objectName = QStringLiteral("Formxyjdcx");
    s.title = QStringLiteral("学员进度查询");
    s.statusName = QStringLiteral("sb1");
    return s;
}
} // namespace

TFormxyjdcx::TFormxyjdcx(QWidget *parent) : ListWindow(progressSetup(), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名/拼音助记符"));
    // The tuple and the list of object names run in the same order: start date, its button, end
    // date, its button. Change both together.
    std::tie(Edit2, BitBtn1, Edit3, BitBtn2) = addDateRange(QStringLiteral("报名日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn1"), QStringLiteral("Edit3"), QStringLiteral("BitBtn2")});
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    QHBoxLayout *second = addQueryRow();
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"));
    second->addWidget(FormKit::label(this, QStringLiteral("  档案号")));
    second->addWidget(Edit4);
    second->addWidget(FormKit::label(this, QStringLiteral("教练姓名")));
    second->addWidget(Edit5);
    QHBoxLayout *buttons = addQueryRow();
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton6 = FormKit::button(this, QStringLiteral("spSkinButton6"), QStringLiteral("导出Excel"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));
    for (QPushButton *b : {spSkinButton1, spSkinButton6, spSkinButton2})
        buttons->addWidget(b);
    QLabel *hint = FormKit::label(this, QStringLiteral("提示：已毕业的学员这里不显示"));
    hint->setStyleSheet(QStringLiteral("color: blue;"));
    buttons->addWidget(hint);

    // Bound once to the query object, so later searches only reopen it. Both ways of opening the
    // list, in firstShown and spSkinButton1Click, have to supply these field names.
    DBGrid1->setQuery(&list(), {{QStringLiteral("xybh"), QStringLiteral("学员编号")},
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

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxyjdcx::spSkinButton1Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxyjdcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

TFormxyjdcx::~TFormxyjdcx()
{
    // Clears the pointer only if it means this window. Left dangling, it would make
    // OpenLegacyStudentProgress take a destroyed window for an open one.
    if (Formxyjdcx == this)
        Formxyjdcx = nullptr;
}

void TFormxyjdcx::firstShown()
{
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    // Takes the dates themselves, not the field texts, so name, file number and coach play no part
    // in this first list. With today 30 June in a non-leap year, the period starts on 1 January.
    ProgressQueries::openLegacyProgressPeriod(list(), today.addDays(-180), today);
}

void TFormxyjdcx::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        // The five values go by position and are all strings, so a swapped pair would still
        // compile.
        ProgressQueries::openLegacyProgress(
            list(), {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text()});
    });
    listReopened();
}

void TFormxyjdcx::spSkinButton6Click()
{
    if (listHasRows())
        ExportGridToExcel(DBGrid1);
}

void OpenLegacyStudentProgress(const QString &coachName)
{
    CloseChildForms();
    // A window still open after CloseChildForms is left as it is, and the coach name is not
    // applied to it.
    if (Formxyjdcx)
        return;
    OpenChildWindow(Formxyjdcx);
    // The pointer is used without a test from here on, so OpenChildWindow must have filled it.
    Formxyjdcx->Edit5->setReadOnly(false);
    Formxyjdcx->Edit5->setText(coachName);
}
