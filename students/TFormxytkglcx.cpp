/*
 * Lists students with their fees and refunds, and lets the user record a refund for the current
 * one. The search button turns the fields into LegacyRefunds::Criteria, runs them and puts the
 * returned total into the status bar, while the first showing uses a default list instead. The
 * refund button opens TFormxztk on the current student, then repeats the search and goes back to
 * that row. Grid and export share the query Tdbhouse::qtkcx.
 */
#include "students/TFormxytkglcx.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/SelectedRowId.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "students/LegacyRefunds.h"
#include "core/FormKit.h"
#include "students/TFormxztk.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

ListWindow::Setup refundSetup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qtkcx;
    s.objectName = QStringLiteral("Formxytkglcx");
    s.title = QStringLiteral("学员退款信息管理");
    s.statusName = QStringLiteral("sb1");
    // Captions and values alternate, so the refund total belongs in panel 3, where
    // spSkinButton1Click writes it.
    s.panels = {QStringLiteral("记录数："), QString(), QStringLiteral("金额合计："), QString()};
    return s;
}

} // namespace

TFormxytkglcx::TFormxytkglcx(QWidget *parent) : ListWindow(refundSetup(), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名/拼音助记符"));
    std::tie(Edit2, BitBtn1, Edit3, BitBtn2) = addDateRange(QStringLiteral("报名日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn1"), QStringLiteral("Edit3"), QStringLiteral("BitBtn2")});
    Edit4 = addSearchEdit(QStringLiteral("Edit4"), QStringLiteral("身份证号"), 18);

    rbb1 = FormKit::radio(this, QStringLiteral("rbb1"), QStringLiteral("已退费学员"));
    rbb2 = FormKit::radio(this, QStringLiteral("rbb2"), QStringLiteral("未退费学员"));
    rbb3 = FormKit::radio(this, QStringLiteral("rbb3"), QStringLiteral("所有学员"));
    // Starts with all students, so the first search is not narrowed by refund state.
    rbb3->setChecked(true);
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton9 = FormKit::button(this, QStringLiteral("spSkinButton9"), QStringLiteral("退款"));
    spSkinButton6 = FormKit::button(this, QStringLiteral("spSkinButton6"), QStringLiteral("导出Excel"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));
    QHBoxLayout *buttons = addQueryRow();
    for (QWidget *w : std::initializer_list<QWidget *>{rbb1, rbb2, rbb3, spSkinButton1, spSkinButton9, spSkinButton6,
                                                        spSkinButton2})
        buttons->addWidget(w);

    // One binding serves both openDefault and run, so each of them has to deliver these fields.
    DBGrid1->setQuery(&list(), {{QStringLiteral("xybh"), QStringLiteral("学员编号"), 90},
                                {QStringLiteral("xyxm"), QStringLiteral("姓名"), 80},
                                {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 160},
                                {QStringLiteral("dah"), QStringLiteral("档案号"), 90},
                                {QStringLiteral("sfbz"), QStringLiteral("收费标准"), 80},
                                {QStringLiteral("ssje"), QStringLiteral("实收金额"), 80},
                                {QStringLiteral("tkje"), QStringLiteral("退款金额"), 80},
                                {QStringLiteral("bmrq"), QStringLiteral("报名日期"), 90},
                                {QStringLiteral("tkyy"), QStringLiteral("退款原因"), 200}});

    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxytkglcx::spSkinButton1Click);
    connect(spSkinButton9, &QPushButton::clicked, this, &TFormxytkglcx::spSkinButton9Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxytkglcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

TFormxytkglcx::~TFormxytkglcx()
{
    // Another window's pointer is left alone; only the one naming this object is cleared, so that
    // it cannot dangle.
    if (Formxytkglcx == this)
        Formxytkglcx = nullptr;
}

void TFormxytkglcx::firstShown()
{
    const QDate today = QDate::currentDate();
    // Goes back 180 days, for example from 30 June to 1 January in a non-leap year. The texts are
    // ready for the first search; openDefault is given only today's date.
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    // the total panel stays empty until the first 查询
    LegacyRefunds::openDefault(*dbhouse, today);
}

void TFormxytkglcx::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        LegacyRefunds::Criteria c;
        c.text = Edit1->text();
        c.from = Edit2->text();
        c.to = Edit3->text();
        c.idNumber = Edit4->text();
        // rbb1 wins over rbb2, and neither checked means all, so rbb3 needs no test.
        c.refunded = rbb1->isChecked()   ? LegacyRefunds::Refunded::Yes
                     : rbb2->isChecked() ? LegacyRefunds::Refunded::No
                                         : LegacyRefunds::Refunded::All;
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        QString problem;
        const auto totals = LegacyRefunds::run(*dbhouse, c, &problem);
        // Without totals the block must end here: the lines below dereference the result and rely
        // on Msg::fail not returning.
        if (!totals)
            Msg::fail(this, problem);
        listReopened();
        // Only the total is written here; the record count in panel 1 is not set by this method.
        StatusBar1->setText(3, totals->total);
    });
}

void TFormxytkglcx::spSkinButton9Click()
{
    db::Query *stored = storedCurrent(QStringLiteral("jx_xyb"));
    // Without a stored record for the current row there is nothing to refund, and no dialog opens.
    if (!stored)
        return;
    db::Query &q = *stored;
    rememberCurrentRow();
    // A local copy is needed because SelectedRowId is shared, and the dialog or the repeated
    // search may change it.
    const qint64 shown = SelectedRowId;
    {
        // The inner block destroys the dialog before the list is queried again.
        TFormxztk dlg(this);
        dlg.Edit1->setText(q.text(QStringLiteral("xybh")));
        dlg.Edit2->setText(q.text(QStringLiteral("xyxm")));
        // The amount is taken as a value and formatted by displayText, unlike the plain texts
        // around it.
        dlg.Edit3->setText(db::Query::displayText(q.value(QStringLiteral("tkje"))));
        dlg.Edit4->setText(q.text(QStringLiteral("tkyy")));
        // The result is not looked at, so the search below is repeated even if the user cancelled.
        runDialog(dlg);
    }
    // the count and the refund total follow what the dialog wrote; back on the student refunded
    spSkinButton1Click();
    // Restored after the search and before relocate, which takes no argument and so depends on
    // this shared value. The search used the fields as they stand now: a name typed but not yet
    // searched for narrows the list at this point.
    SelectedRowId = shown;
    relocate();
}

void TFormxytkglcx::spSkinButton6Click()
{
    // Nothing is exported, and no message is given here, when the list has no rows.
    if (listHasRows())
        ExportGridToExcel(DBGrid1);
}
