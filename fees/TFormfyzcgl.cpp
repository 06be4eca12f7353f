/*
 * Runs the expense voucher list: a query bar whose values become an ExpenseFilter, a grid over the
 * qfyzc query and a status bar with the sum. The first showing fills the bar and runs the query;
 * queryClick keeps the filter in m_listed, has the service open the list and then lets
 * listReopened bring the window up to date. refreshTotals sums by m_listed, so editing the bar
 * without querying does not change what the total covers. New and modify go through a TFormxzfy
 * dialog, which is prepared under a guard and run only if that succeeded.
 */
#include "fees/TFormfyzcgl.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Money.h"
#include "fees/TFormxzfy.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormfyzcgl::TFormfyzcgl(QWidget *parent)
    : ListWindow({.list = &Tdbhouse::qfyzc,
                  .objectName = QStringLiteral("Formfyzcgl"),
                  .title = QStringLiteral("费用支出管理"),
                  .panels = {QStringLiteral("合计支出金额："), QString()},
                  .panelNames = {QStringLiteral("Panel0"), QStringLiteral("Panel1")},
                  .countPanel = -1,
                  .maximised = false,
                  .queryGroup = QStringLiteral("查询条件"),
                  .size = QSize(1000, 600)},
                 parent),
      m_service(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("申请人姓名"));
    Edit2 = addDateEdit(QStringLiteral("Edit2"), QStringLiteral("SpeedButton1"), QStringLiteral("日期从"));
    Edit3 = addDateEdit(QStringLiteral("Edit3"), QStringLiteral("SpeedButton2"), QStringLiteral("到"));
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(8);
    addToBar(FormKit::label(this, QStringLiteral("费用类别")));
    addToBar(ComboBox1);

    QHBoxLayout *buttons = addQueryRow();
    const char *captions[] = {"查询", "新增", "修改", "删除", "导出Excel", "返回"};
    QPushButton **made[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6};
    // captions and made run in parallel: i = 2 makes BitBtn3 with the caption 修改. Both arrays and
    // the bound of 6 must change together.
    for (int i = 0; i < 6; ++i) {
        *made[i] = FormKit::button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(captions[i]));
        buttons->addWidget(*made[i]);
    }

    // Field names are ASCII, so Latin-1 is enough for them; the titles are Chinese and need UTF-8.
    auto hidden = [](const char *field, const char *title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 0, false};
    };
    // a save stores the voucher anew under its number
    DBGrid1->setRowIdField(QStringLiteral("djh"));
    DBGrid1->setQuery(&list(), {{QStringLiteral("djh"), QStringLiteral("单据号"), 130},
                                {QStringLiteral("sqr"), QStringLiteral("支出申请人"), 90},
                                {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 140},
                                {QStringLiteral("fylx"), QStringLiteral("费用类别"), 90},
                                {QStringLiteral("je"), QStringLiteral("支出金额"), 80, true, true},
                                {QStringLiteral("djrq"), QStringLiteral("单据日期"), 85},
                                {QStringLiteral("jsr"), QStringLiteral("经手人"), 70},
                                {QStringLiteral("bzsm"), QStringLiteral("备注说明"), 200},
                                hidden("lxdh", "联系电话"),
                                hidden("sfzf", "是否作废"),
                                hidden("pxfy", "培训费用"),
                                hidden("ksfy", "考试费用"),
                                hidden("bkfy", "补考费"),
                                hidden("yzfwf", "优质服务费"),
                                hidden("zlf", "资料费"),
                                hidden("zxfy", "照像费"),
                                hidden("zwfy", "采指纹费"),
                                hidden("qtfy", "其它费用"),
                                hidden("fybz", "费用标志")});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormfyzcgl::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormfyzcgl::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormfyzcgl::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormfyzcgl::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormfyzcgl::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormfyzcgl::~TFormfyzcgl()
{
    // Cleared only if it still points here, so destroying this window cannot wipe the pointer to
    // another instance.
    if (Formfyzcgl == this)
        Formfyzcgl = nullptr;
}

void TFormfyzcgl::firstShown()
{
    Edit1->clear();
    const QDate today = QDate::currentDate();
    // The default range ends today and starts 30 days earlier: opened on 31 March, it starts on 1
    // March.
    Edit2->setText(DateText(today.addDays(-30)));
    Edit3->setText(DateText(today));
    // 所有 goes in front of the stored types, so index 0 below picks it and not a particular type.
    FormKit::fill(ComboBox1, QStringList{QStringLiteral("所有")} + m_service.expenseTypes());
    ComboBox1->setCurrentIndex(0);
    queryClick();
}

ExpenseFilter TFormfyzcgl::filter() const
{
    return {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()};
}

void TFormfyzcgl::queryClick()
{
    Msg::guard(this, [this] {
        m_listed = filter();
        m_service.openList(m_listed);
    });
    // A guard of its own, so this step is reached even when opening the list failed; refreshTotals
    // copes with a list that is not open.
    Msg::guard(this, [this] { listReopened(); });
}

void TFormfyzcgl::refreshTotals()
{
    // A closed list has no total, so the panel is blanked and does not keep the sum of an earlier
    // query.
    if (list().isOpen())
        StatusBar1->setAmount(1, m_service.total(m_listed));
    else
        StatusBar1->setText(1, QString());
}

void TFormfyzcgl::newClick()
{
    TFormxzfy dlg(this);
    bool ready = false;
    Msg::guard(this, [&] {
        dlg.prepareNew(m_service.coachNames(), m_service.expenseTypes());
        // Set as the last step: a failure while the names or types are read leaves it false, and
        // the dialog is not opened half filled.
        ready = true;
    });
    if (ready)
        runDialog(dlg);
}

void TFormfyzcgl::modifyClick()
{
    db::Query *stored = storedCurrent(QStringLiteral("jx_fybzc"), QStringLiteral("iid"));
    if (!stored)
        return;
    db::Query &q = *stored;
    TFormxzfy dlg(this);
    bool ready = false;
    Msg::guard(this, [&] {
        // The lists of coaches and expense types must be in the dialog before loadVoucher puts the
        // stored values into it.
        dlg.prepareNew(m_service.coachNames(), m_service.expenseTypes(), false);
        dlg.loadVoucher({q.text(QStringLiteral("djh")), q.text(QStringLiteral("djrq")), q.text(QStringLiteral("jsr")),
                         q.text(QStringLiteral("sqr")), q.text(QStringLiteral("fylx")),
                         ShortestNumberText(q.number(QStringLiteral("je"))), q.text(QStringLiteral("sfzh")),
                         q.text(QStringLiteral("bzsm")), QString()},
                        q.value(QStringLiteral("iid")).toLongLong());
        ready = true;
    });
    if (ready)
        runDialog(dlg);
}

void TFormfyzcgl::deleteClick()
{
    db::Query &q = list();
    // The iid is read when the callback runs, not when it is made, so it belongs to the row the
    // list cursor is on at that moment.
    deleteCurrent(QStringLiteral("您确定要删除你选择的这条记录吗？"),
                  [&] { m_service.deleteVoucher(q.value(QStringLiteral("iid")).toLongLong()); },
                  [this] { m_service.reopenList(); });
}

void TFormfyzcgl::exportClick()
{
    if (listHasRows())
        ExportGridToExcelAsText(DBGrid1);
}
