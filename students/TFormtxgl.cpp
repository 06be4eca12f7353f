/*
 * Lists student withdrawals by name or ID number and date range, with their number and refund
 * total in the status bar. BitBtn8Click runs the query and writes both figures; the first show and
 * the add, change and delete handlers call it as well. Adding and changing go through a TFormbjtx
 * dialog built for that one use. The dialog shares dbhouse->qtxcx with this list, so it is given
 * the grid to refresh when a save re-opens the query.
 */
#include "students/TFormtxgl.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "students/DropOutService.h"
#include "core/FormKit.h"
#include "students/TFormbjtx.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
ListWindow::Setup dropOutSetup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qtxcx;
    s.objectName = QStringLiteral("Formtxgl");
    s.title = QStringLiteral("退学管理");
    s.statusName = QStringLiteral("sb1");
    // Values go to panels 1 and 3, behind their captions at 0 and 2; BitBtn8Click uses these fixed
    // numbers.
    s.panels = {QStringLiteral("总记录数"), QString(), QStringLiteral("总金额"), QString()};
    // the count and the refund total come from the list query together
    s.countPanel = -1;
    s.rowIdField = QString(); // x_txb rows are keyed by their ID number
    return s;
}
} // namespace

TFormtxgl::TFormtxgl(QWidget *parent) : ListWindow(dropOutSetup(), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名或身份证号"), 18);
    // Unpacked by position: start field, its button, end field, its button, with the object names
    // in the same order.
    std::tie(Edit2, BitBtn6, Edit3, BitBtn7) = addDateRange(QStringLiteral("退学日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn6"), QStringLiteral("Edit3"), QStringLiteral("BitBtn7")});
    BitBtn8 = addButton(QStringLiteral("BitBtn8"), QStringLiteral("查询"));

    QHBoxLayout *buttons = addQueryRow();
    BitBtn1 = FormKit::button(this, QStringLiteral("BitBtn1"), QStringLiteral("新增"));
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("修改"));
    BitBtn4 = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral("删除"));
    BitBtn5 = FormKit::button(this, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn4, BitBtn5, BitBtn3})
        buttons->addWidget(b);
    QLabel *hint = FormKit::label(this, QStringLiteral("提示：请先点击新增按钮！"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    buttons->addWidget(hint);

    DBGrid1->setQuery(&list(), {{QStringLiteral("sfzh"), QStringLiteral("身份证号"), 160},
                                {QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 90},
                                {QStringLiteral("bkcx"), QStringLiteral("报考车型"), 70},
                                {QStringLiteral("bmrq"), QStringLiteral("报名日期"), 90},
                                {QStringLiteral("tkje"), QStringLiteral("退款金额"), 80},
                                {QStringLiteral("txsm"), QStringLiteral("备注"), 200},
                                {QStringLiteral("drq"), QStringLiteral("日期"), 90}});

    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormtxgl::BitBtn8Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormtxgl::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormtxgl::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormtxgl::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormtxgl::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormtxgl::~TFormtxgl()
{
    // Only the registered window clears the global, so destroying another instance leaves it
    // alone.
    if (Formtxgl == this)
        Formtxgl = nullptr;
}

void TFormtxgl::firstShown()
{
    Edit1->clear();
    const QDate today = QDate::currentDate();
    // The default range starts 30 days back: on the 31st of a month it begins on the 1st. The
    // fields are filled before the query below because BitBtn8Click reads its range from them.
    Edit2->setText(DateText(today.addDays(-30)));
    Edit3->setText(DateText(today));
    BitBtn8Click();
}

void TFormtxgl::BitBtn8Click()
{
    Msg::guard(this, [this] {
        // Both dates are checked before runList reads the texts. The captions passed are the ones
        // shown beside the fields.
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("退学日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        QString problem;
        // runList returns the totals when it succeeds. Otherwise the result is empty and problem
        // holds the text for the user.
        const auto totals = DropOuts::runList(*dbhouse, Edit1->text(), Edit2->text(), Edit3->text(), &problem);
        if (!totals)
            Msg::fail(this, problem);
        DBGrid1->refresh();
        StatusBar1->setText(1, QString::number(totals->count));
        StatusBar1->setText(3, totals->total);
    });
}

void TFormtxgl::BitBtn1Click()
{
    TFormbjtx dlg(this);
    dlg.setListGrid(DBGrid1);
    // The dialog's own 重填 handler puts the fields into their starting state before it is shown.
    dlg.BitBtn1Click();
    runDialog(dlg);
    BitBtn8Click(); // count and refund total of what was saved
}

void TFormtxgl::BitBtn2Click()
{
    // The row is fetched from x_txb by its ID number in sfzh, so the dialog starts from the stored
    // record and not from the grid's copy. Without a stored row there is nothing to edit and the
    // list stays as it is.
    db::Query *stored = storedCurrent(QStringLiteral("x_txb"), QStringLiteral("sfzh"));
    if (!stored)
        return;
    db::Query &q = *stored;
    TFormbjtx dlg(this);
    dlg.setListGrid(DBGrid1);
    // The reset has to come before the fields are filled; run afterwards it would work on the
    // values just loaded.
    dlg.BitBtn1Click();
    dlg.Edit1->setText(q.text(QStringLiteral("xyxm")));
    dlg.Edit2->setText(q.text(QStringLiteral("sfzh")));
    dlg.Edit3->setText(q.text(QStringLiteral("bmrq")));
    dlg.Edit4->setText(q.text(QStringLiteral("bkcx")));
    dlg.Memo1->setPlainText(q.text(QStringLiteral("txsm")));
    // The amount goes through displayText from its raw value, while the other fields take the
    // query's text as it stands.
    dlg.Edit5->setText(db::Query::displayText(q.value(QStringLiteral("tkje"))));
    // left(10) keeps the date and drops a time behind it: a 19-character date and time is cut to
    // its first ten characters. Going through DateField then writes the date in that helper's own
    // format.
    dlg.Edit6->setText(DateField::toText(DateField::toDate(q.text(QStringLiteral("drq")).left(10))));
    runDialog(dlg);
    // Also runs after a cancelled dialog, so rows and totals are current in either case.
    BitBtn8Click();
}

void TFormtxgl::BitBtn4Click()
{
    deleteCurrent(QStringLiteral("您确定要删除你选择的这条记录吗？"),
                  [this] { DropOuts::remove(*dbhouse, list().text(QStringLiteral("sfzh"))); },
                  [this] { BitBtn8Click(); });
}

void TFormtxgl::BitBtn5Click()
{
    if (!listHasRows())
        return;
    ExportGridToXls(DBGrid1);
}
