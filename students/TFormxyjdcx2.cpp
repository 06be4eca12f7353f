/*
 * Runs a modal dialog listing the students of one coach, narrowed by name, enrolment dates and
 * finished or unfinished training. The coach name travels in the hidden Edit4, which
 * OpenCoachStudentsProgress fills before exec, because the first showing already runs the query.
 * runQuery reads the fields, reopens the shared dbhouse->qcxxyx and refreshes the grid, and
 * showCount then reads the count from the same query. Since that query outlives the dialog, it is
 * closed when the dialog goes.
 */
#include "students/TFormxyjdcx2.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/FormKit.h"
#include "students/ProgressQueries.h"
#include "students/StudentEditorOpeners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

TFormxyjdcx2::TFormxyjdcx2(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Formxyjdcx2"));
    setWindowTitle(QStringLiteral("学员进度查询信息"));
    setModal(true);

    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"), 10);
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"), 10);
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    // Hidden because it carries the coach name given by the caller; runQuery passes it on like a
    // typed criterion.
    Edit4->hide();
    rbb1 = FormKit::radio(this, QStringLiteral("rbb1"), QStringLiteral("所有学员"));
    rbb2 = FormKit::radio(this, QStringLiteral("rbb2"), QStringLiteral("已学完学员"));
    rbb3 = FormKit::radio(this, QStringLiteral("rbb3"), QStringLiteral("未学完学员"));
    // Makes the first query, run from showEvent, cover finished and unfinished students alike.
    rbb1->setChecked(true);
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton3 = FormKit::button(this, QStringLiteral("spSkinButton3"), QStringLiteral("详细信息"));
    spSkinButton6 = FormKit::button(this, QStringLiteral("spSkinButton6"), QStringLiteral("导出Excel"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("详细信息"));
    // Stays connected although hidden: the visible details button and the grid's double click both
    // go through it, so disabling this one button would stop both.
    BitBtn3->hide();

    auto *bar = new QHBoxLayout;
    bar->addWidget(FormKit::label(this, QStringLiteral("学员姓名/拼音助记符")));
    bar->addWidget(Edit1);
    bar->addWidget(FormKit::label(this, QStringLiteral("报名日期从")));
    bar->addWidget(Edit2);
    bar->addWidget(FormKit::label(this, QStringLiteral("到")));
    bar->addWidget(Edit3);
    bar->addStretch();
    auto *buttons = new QHBoxLayout;
    // The list type is spelled out because radio buttons and push buttons have different pointer
    // types, from which a plain braced list could not deduce one.
    for (QWidget *w : std::initializer_list<QWidget *>{rbb1, rbb2, rbb3, spSkinButton1, spSkinButton3, spSkinButton6,
                                                        spSkinButton2})
        buttons->addWidget(w);
    buttons->addStretch();

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("双击可以查询详细信息"));
    // Column 0 has no field name, as its row number is drawn and not fetched. It must stay first:
    // the delegate below is set for column 0 and the export skips the first column.
    DBGrid1->setQuery(&dbhouse->qcxxyx, {{QString(), QStringLiteral("序号"), 40},
                                         {QStringLiteral("xyxm"), QStringLiteral("学员姓名")},
                                         {QStringLiteral("xb"), QStringLiteral("性别")},
                                         {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 150},
                                         {QStringLiteral("lxdh"), QStringLiteral("联系电话")},
                                         {QStringLiteral("bkcx"), QStringLiteral("报考车型")},
                                         {QStringLiteral("jlcph"), QStringLiteral("教练车号")},
                                         {QStringLiteral("jlxm"), QStringLiteral("教练姓名(科目二)")},
                                         {QStringLiteral("jlxm3"), QStringLiteral("教练姓名(科目三)")},
                                         {QStringLiteral("sfwd"), QStringLiteral("外地否"), 0, false},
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
                                         {QStringLiteral("bzsm"), QStringLiteral("备注")}});
    // A view does not take ownership of its delegate, so the grid is passed as the parent.
    DBGrid1->setItemDelegateForColumn(0, new FormKit::RowNumberDelegate(DBGrid1));
    // room for the coach's students when the dialog opens
    DBGrid1->setMinimumSize(900, 420);
    // Panel 0 holds the caption and panel 1 the number that showCount writes.
    sb1 = new PanelBar(QStringLiteral("sb1"), {QStringLiteral("记录数："), QString()}, this);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(buttons);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(sb1);

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxyjdcx2::spSkinButton1Click);
    connect(spSkinButton3, &QPushButton::clicked, BitBtn3, &QPushButton::click);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, BitBtn3, &QPushButton::click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxyjdcx2::BitBtn3Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxyjdcx2::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormxyjdcx2::~TFormxyjdcx2()
{
    // dbhouse may already be gone when the program ends. The grid can still be used here, because
    // child widgets are deleted only after this body has run.
    if (dbhouse) {
        dbhouse->qcxxyx.close();
        DBGrid1->refresh();
    }
}

void TFormxyjdcx2::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events can come more than once for one dialog. Only the first may set the dates and
    // query, or later ones would overwrite what the user typed.
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = QDate::currentDate();
    // The default period reaches back 180 days: 30 June in a non-leap year gives 1 January. The
    // dates must be in place before runQuery, which reads them from the fields.
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    runQuery();
}

void TFormxyjdcx2::runQuery()
{
    // Has a guard of its own because showEvent calls this method with none around it.
    Msg::guard(this, [this] {
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        // rbb2 is tested first, then rbb3; anything else counts as all students, so rbb1 itself is
        // never read.
        const ProgressQueries::CoachFilter filter = rbb2->isChecked()   ? ProgressQueries::CoachFilter::Finished
                                                    : rbb3->isChecked() ? ProgressQueries::CoachFilter::Unfinished
                                                                        : ProgressQueries::CoachFilter::All;
        // The texts go by position: name, start date, end date, coach, then the filter.
        ProgressQueries::openCoachStudents(dbhouse->qcxxyx,
                                           {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), filter});
        DBGrid1->refresh();
    });
    // Outside the guarded block, so that the count is brought up to date even if the block ends
    // early.
    showCount();
}

void TFormxyjdcx2::showCount()
{
    db::Query &q = dbhouse->qcxxyx;
    // A query that is not open gives an empty panel, not 0, so a failed search can be told from
    // one that found nobody.
    sb1->setText(1, q.isOpen() ? QString::number(q.recordCount()) : QString());
}

void TFormxyjdcx2::spSkinButton1Click()
{
    // Empty dates are refused only here, on the button's path. No return follows Msg::fail, so the
    // checks rely on it leaving the block before runQuery is reached.
    Msg::guard(this, [this] {
        if (Edit2->text().isEmpty())
            Msg::fail(this, QStringLiteral("报名日期从不能为空！"), Edit2);
        if (Edit3->text().isEmpty())
            Msg::fail(this, QStringLiteral("报名日期到不能为空！"), Edit3);
        runQuery();
    });
}

void TFormxyjdcx2::BitBtn3Click()
{
    // The editor works on the grid's current row, so the same call serves the button and the
    // double click.
    OpenStudentEditorOnCurrent(this, DBGrid1);
    // a student the editor moved to another coach leaves the list
    showCount();
}

void TFormxyjdcx2::spSkinButton6Click()
{
    db::Query &list = dbhouse->qcxxyx;
    // The open test comes first, so that isEmpty is asked only of an open query.
    if (!list.isOpen() || list.isEmpty())
        return;
    ExportGridToXlsSkipFirst(DBGrid1);
}

void OpenCoachStudentsProgress(const QString &coachName, QWidget *owner)
{
    {
        // The inner braces end the dialog's life, and with it the destructor's use of the query
        // and grid, before the query is closed below.
        auto dlg = std::make_unique<TFormxyjdcx2>(owner);
        // Has to come before exec: showing the dialog runs the first query, which reads Edit4.
        dlg->Edit4->setText(coachName);
        dlg->exec();
    }
    if (dbhouse)
        dbhouse->qcxxyx.close();
}
