/*
 * Shows arrears entries in an upper grid and the repayments of the entry under the cursor in a
 * lower one. The query button opens the entries by the filter; showCurrentRow notes the current
 * entry's number in SelectedArrearsNo, loads its repayments and works out the amounts. Repayments
 * are looked up by the entry's iid, since two entries can share a zddh number, and currentEntry
 * yields 0 when there is no row. After an edit the cursor is put back first and the repayments and
 * totals follow, because both depend on the row under it.
 */
#include "fees/TFormkhqkcx.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Money.h"
#include "core/helpers/PickList.h"
#include "core/helpers/VoucherNo.h"
#include "fees/TFormqkdj.h"
#include "fees/TFormxzhk.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// For the repayments query, which listHasRows does not cover. isOpen is tested first, so isEmpty
// is not asked of a closed query.
bool hasRows(db::Query &q)
{
    return q.isOpen() && !q.isEmpty();
}
} // namespace

TFormkhqkcx::TFormkhqkcx(QWidget *parent)
    : ListWindow({.list = &Tdbhouse::qqkmxcx,
                  .objectName = QStringLiteral("Formkhqkcx"),
                  .title = QStringLiteral("欠款还款管理"),
                  .panels = {QStringLiteral("余欠款金额："), QString(), QStringLiteral("已还款金额："), QString()},
                  .panelNames = {QStringLiteral("Panel0"), QStringLiteral("Panel1"), QStringLiteral("Panel2"),
                                 QStringLiteral("Panel3")},
                  .countPanel = -1,
                  .maximised = false,
                  // the ledger goes back to SelectedArrearsNo, not to a row id
                  .rowIdField = QString(),
                  .size = QSize(1000, 640)},
                 parent),
      m_service(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("客户名称"));
    Edit2 = addDateEdit(QStringLiteral("Edit2"), QStringLiteral("SpeedButton1"), QStringLiteral("登记日期从"));
    Edit3 = addDateEdit(QStringLiteral("Edit3"), QStringLiteral("SpeedButton2"), QStringLiteral("到"));
    RadioButton1 = FormKit::radio(this, QStringLiteral("RadioButton1"), QStringLiteral("所有"));
    RadioButton2 = FormKit::radio(this, QStringLiteral("RadioButton2"), QStringLiteral("已付清"));
    RadioButton3 = FormKit::radio(this, QStringLiteral("RadioButton3"), QStringLiteral("未付清"));
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        addToBar(r);
    RadioButton1->setChecked(true);

    QHBoxLayout *buttons = addQueryRow();
    const char *captions[] = {"查询", "新增", "修改", "删除", "导出Excel", "返回"};
    QPushButton **made[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6};
    // Index i ties caption, member and object name together: i = 3 gives BitBtn4 the caption 删除.
    // The connections below rely on this order.
    for (int i = 0; i < 6; ++i) {
        *made[i] = FormKit::button(this, QStringLiteral("BitBtn%1").arg(i + 1), QString::fromUtf8(captions[i]));
        buttons->addWidget(*made[i]);
    }

    // a save stores the entry anew under its number
    DBGrid1->setRowIdField(QStringLiteral("zddh"));
    DBGrid1->setQuery(&list(), {{QStringLiteral("zddh"), QStringLiteral("自动单号"), 130},
                                {QStringLiteral("sddh"), QStringLiteral("手工单号"), 80},
                                {QStringLiteral("khmc"), QStringLiteral("姓名"), 70},
                                {QStringLiteral("zy"), QStringLiteral("摘要"), 120},
                                {QStringLiteral("qkje"), QStringLiteral("欠款金额"), 75, true, true},
                                {QStringLiteral("yhkje"), QStringLiteral("已还款金额"), 75, true, true},
                                {QStringLiteral("whkje"), QStringLiteral("未还款金额"), 75, true, true},
                                {QStringLiteral("yghrq"), QStringLiteral("应归还日期"), 85},
                                {QStringLiteral("lxdh"), QStringLiteral("客户联系电话"), 100},
                                {QStringLiteral("djrq"), QStringLiteral("登记日期"), 85},
                                {QStringLiteral("czy"), QStringLiteral("操作员"), 60},
                                {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 140}});

    auto *group = new QGroupBox(QStringLiteral("还款明细记录"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *inside = new QVBoxLayout(group);
    DBGrid2 = new DbGrid(group);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setQuery(&dbhouse->qhkmxcx, {{QStringLiteral("qkdh"), QStringLiteral("欠款单号"), 130},
                                          {QStringLiteral("zddh"), QStringLiteral("自动单号"), 130},
                                          {QStringLiteral("sddh"), QStringLiteral("手动单号"), 80},
                                          {QStringLiteral("khmc"), QStringLiteral("姓名"), 70},
                                          {QStringLiteral("zy"), QStringLiteral("摘要"), 120},
                                          {QStringLiteral("hkje"), QStringLiteral("还款金额"), 75, true, true},
                                          {QStringLiteral("lxdh"), QStringLiteral("客户联系电话"), 100},
                                          {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 140},
                                          {QStringLiteral("djrq"), QStringLiteral("登记日期"), 85},
                                          {QStringLiteral("czy"), QStringLiteral("操作员"), 60}});
    inside->addWidget(DBGrid2, 1);
    auto *repayButtons = new QHBoxLayout;
    BitBtn7 = FormKit::button(group, QStringLiteral("BitBtn7"), QStringLiteral("新增还款"));
    BitBtn8 = FormKit::button(group, QStringLiteral("BitBtn8"), QStringLiteral("删除还款"));
    BitBtn9 = FormKit::button(group, QStringLiteral("BitBtn9"), QStringLiteral("导出还款"));
    for (QPushButton *b : {BitBtn7, BitBtn8, BitBtn9})
        repayButtons->addWidget(b);
    repayButtons->addStretch();
    inside->addLayout(repayButtons);
    // entries above, their repayments below
    body()->setStretchFactor(DBGrid1, 3);
    // Inserting at the index after DBGrid1 puts the group directly below it. With factors 3 and 2,
    // about 300 of 500 pixels shared by the two go to the entries.
    body()->insertWidget(body()->indexOf(DBGrid1) + 1, group, 2);
    // The bar is not displayed, yet refreshTotals goes on writing panels 1 and 3, so the four
    // panels must stay.
    StatusBar1->hide();

    connect(BitBtn1, &QPushButton::clicked, this, &TFormkhqkcx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormkhqkcx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormkhqkcx::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormkhqkcx::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormkhqkcx::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn7, &QPushButton::clicked, this, &TFormkhqkcx::newRepaymentClick);
    connect(BitBtn8, &QPushButton::clicked, this, &TFormkhqkcx::deleteRepaymentClick);
    connect(BitBtn9, &QPushButton::clicked, this, &TFormkhqkcx::exportRepaymentsClick);
}

TFormkhqkcx::~TFormkhqkcx()
{
    // Another instance may have taken over the global, which must then be left alone.
    if (Formkhqkcx == this)
        Formkhqkcx = nullptr;
    // The repayments query is shared through dbhouse and outlives this window, so it is closed
    // here, unless dbhouse is already null.
    if (dbhouse)
        dbhouse->qhkmxcx.close();
}

void TFormkhqkcx::firstShown()
{
    Edit1->clear();
    const QDate today = QDate::currentDate();
    // The range covers the last 180 days. The state choice is not touched and stays at 所有, as the
    // constructor set it.
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    queryClick();
}

ArrearsFilter TFormkhqkcx::filter() const
{
    // The state starts as All, so RadioButton1 needs no test of its own.
    ArrearsFilter f{Edit1->text(), Edit2->text(), Edit3->text(), ArrearsState::All};
    if (RadioButton2->isChecked())
        f.state = ArrearsState::PaidUp;
    else if (RadioButton3->isChecked())
        f.state = ArrearsState::Open;
    return f;
}

qint64 TFormkhqkcx::currentEntry() const
{
    // Zero stands for "no entry", which lets loadRepayments and refreshTotals pass the result on
    // without testing for a row.
    return listHasRows() ? list().value(QStringLiteral("iid")).toLongLong() : 0;
}

void TFormkhqkcx::loadRepayments()
{
    // Goes by the list cursor, so the list must be positioned before this is called. With no row
    // it still opens, for entry 0, so the lower grid does not keep the repayments of an earlier
    // entry.
    m_service.openRepayments(currentEntry());
    DBGrid2->refresh();
}

void TFormkhqkcx::refreshTotals()
{
    db::Query &q = list();
    const bool row = listHasRows();
    const double repaid = m_service.repaidSum(currentEntry());
    // The balance is worked out from the entry's amount and the repayments, not taken from the
    // whkje column: with 1000 owed and 300 repaid, panel 1 gets 700 and panel 3 gets 300. Without
    // a row the amount counts as 0.
    const double owed = row ? q.number(QStringLiteral("qkje")) : 0;
    StatusBar1->setAmount(1, owed - repaid);
    StatusBar1->setAmount(3, repaid);
}

// Puts the cursor back on an entry after the list has changed. The grid is refreshed first so that
// the search runs over the present rows. If iid 57 is found, the number is not used; if it is not
// found, or row is 0, the entry is sought by its number, which can hit another entry that shares
// it.
void TFormkhqkcx::relocateEntry(const QString &number, qint64 row)
{
    DBGrid1->refresh();
    // by its row first: another entry may share the number
    if (listHasRows() && !(row && DBGrid1->locate(QStringLiteral("iid"), row)))
        DBGrid1->locate(QStringLiteral("zddh"), number);
}

void TFormkhqkcx::queryClick()
{
    // One guard covers all three steps, so if opening the list fails, neither the window nor the
    // repayments are reloaded.
    Msg::guard(this, [this] {
        m_service.openList(filter());
        listReopened();
        loadRepayments();
    });
}

void TFormkhqkcx::showCurrentRow()
{
    // With an empty list SelectedArrearsNo keeps its last value. deleteRepaymentClick reads it to
    // find the entry again.
    if (listHasRows())
        SelectedArrearsNo = list().text(QStringLiteral("zddh"));
    loadRepayments();
    refreshTotals();
}

void TFormkhqkcx::newClick()
{
    TFormqkdj dlg(this);
    QString noneLeft;
    bool ready = false;
    Msg::guard(this, [&] {
        // The nine fields are in the order modifyClick uses for loadEntry; only the number and the
        // registration date are filled in.
        dlg.writeForm({NewNoOrEmpty(&NewArrearsNo, &noneLeft), {}, {}, {}, {}, {}, {}, {},
                       DateText(QDate::currentDate())});
        ready = true;
    });
    if (!ready)
        return;
    // Having no number to offer does not stop the entry: the message is shown and the dialog opens
    // all the same.
    if (!noneLeft.isEmpty())
        Msg::show(this, noneLeft);
    runDialog(dlg);
    // Done whether or not the dialog was accepted, so that the lower grid matches the entry the
    // cursor is on afterwards.
    Msg::guard(this, [this] { loadRepayments(); });
}

void TFormkhqkcx::modifyClick()
{
    db::Query *stored = storedCurrent(QStringLiteral("x_khqkmxb"), QStringLiteral("iid"));
    if (!stored)
        return;
    db::Query &q = *stored;
    // Number and iid are copied before the dialog runs, because a save replaces the row and they
    // are needed afterwards to find it.
    const QString number = q.text(QStringLiteral("zddh"));
    const qint64 row = q.value(QStringLiteral("iid")).toLongLong();
    bool ready = false;
    Msg::guard(this, [&] {
        // Msg::fail leaves the guarded block, so either refusal keeps ready false and the dialog
        // is not opened. Even a single repayment blocks the change.
        if (auto refusal = m_service.unclearRepayments(row))
            Msg::fail(this, *refusal);
        if (m_service.repaymentCount(row) != 0)
            Msg::fail(this, QStringLiteral("存在还款记录了，不能修改了！"));
        ready = true;
    });
    if (!ready)
        return;
    TFormqkdj dlg(this);
    dlg.loadEntry({number, q.text(QStringLiteral("sddh")), q.text(QStringLiteral("khmc")),
                   q.text(QStringLiteral("lxdh")), q.text(QStringLiteral("sfzh")), q.text(QStringLiteral("zy")),
                   ShortestNumberText(q.number(QStringLiteral("qkje"))), q.text(QStringLiteral("yghrq")),
                   q.text(QStringLiteral("djrq"))},
                  row);
    const bool saved = runDialog(dlg) == QDialog::Accepted;
    Msg::guard(this, [&] {
        // A save stores the entry as a new row: if iid 12 is saved as 40, the search is for 40,
        // while after a cancel it is for 12 again.
        relocateEntry(number, saved ? dlg.savedRow() : row);
        loadRepayments();
        refreshTotals();
    });
}

void TFormkhqkcx::deleteClick()
{
    db::Query &q = list();
    // Taken once, before the question, so the checks, the repayment count and the deletion all
    // concern the same entry even if the cursor moves meanwhile.
    const qint64 row = currentEntry();
    bool clear = false;
    QString question;
    Msg::guard(this, [&] {
        if (auto refusal = m_service.unclearRepayments(row)) {
            Msg::show(this, *refusal);
            return;
        }
        // With no row the question stays empty, and the empty list is left to deleteCurrent.
        if (listHasRows())
            question = deleteQuestion(q.text(QStringLiteral("zddh")), row);
        clear = true;
    });
    if (!clear)
        return;
    const bool removed = deleteCurrent(
        question,
        [&] {
            // The service can still refuse at this point; Msg::fail then leaves the callback, so
            // the deletion does not pass as done.
            if (auto refusal = m_service.deleteEntry(row))
                Msg::fail(this, *refusal);
        },
        [&] { PickList::reopen(q); });
    // The cursor now stands on another entry or on none, so the lower grid must be loaded again.
    if (removed)
        Msg::guard(this, [this] { loadRepayments(); });
}

// Builds the confirmation text. While a single entry has the number, the number is enough. From
// two on, the customer is named, with the ID number if there is one, and an entry with 3
// repayments gets a second line saying that these 3 go with it. The customer is read at the list
// cursor, so row must be the current entry.
QString TFormkhqkcx::deleteQuestion(const QString &number, qint64 row)
{
    const QString asked = QStringLiteral("您确定要删除自动单号为：") + number;
    if (m_service.entriesUnder(number) < 2)
        return asked + QStringLiteral("记录吗？");
    // another customer's entry has the number too: say whose goes, and what with it
    const db::Query &q = list();
    QString customer = q.text(QStringLiteral("khmc"));
    if (const QString id = q.text(QStringLiteral("sfzh")); !id.isEmpty())
        customer += QStringLiteral("（身份证号：") + id + QStringLiteral("）");
    const int repayments = m_service.repaymentCount(row);
    return asked + QStringLiteral("、客户为：") + customer + QStringLiteral("的记录吗？")
           + (repayments > 0 ? QStringLiteral("\n其%1条还款记录将一并删除。").arg(repayments) : QString());
}

void TFormkhqkcx::exportClick()
{
    if (listHasRows())
        ExportGridToXls(DBGrid1);
}

void TFormkhqkcx::newRepaymentClick()
{
    // No emptiness test here: with no entry the dialog's save refuses the empty 欠款单号.
    db::Query *stored = listHasRows() ? storedCurrent(QStringLiteral("x_khqkmxb"), QStringLiteral("iid")) : nullptr;
    // Two cases give a null stored. An empty list goes on with blank fields, while a list with
    // rows whose current entry was not obtained stops here.
    if (listHasRows() && !stored)
        return;
    // The fallback to list() only gives the reference something to bind to: with row false, no
    // field is read through q.
    db::Query &q = stored ? *stored : list();
    const bool row = stored != nullptr;
    auto field = [&](const char *name) { return row ? q.text(QString::fromLatin1(name)) : QString(); };
    TFormxzhk dlg(this);
    QString noneLeft;
    bool ready = false;
    const qint64 entry = row ? q.value(QStringLiteral("iid")).toLongLong() : 0;
    Msg::guard(this, [&] {
        if (auto refusal = m_service.unclearRepayments(entry))
            Msg::fail(this, *refusal);
        const QString number = field("zddh");
        const double repaid = m_service.repaidSum(entry);
        // The dialog gets the iid beside the number it shows, because the number alone may fit
        // more than one entry.
        dlg.entryRow = entry;
        dlg.Edit1->setText(number);
        dlg.Edit2->setText(field("khmc"));
        dlg.Edit6->setText(field("lxdh"));
        dlg.Edit7->setText(field("sfzh"));
        dlg.Edit3->setText(field("zy"));
        dlg.Edit4->setText(row ? ShortestNumberText(q.number(QStringLiteral("qkje"))) : QString());
        // Nothing repaid yet leaves the field blank instead of showing 0.
        dlg.Edit5->setText(repaid != 0 ? ShortestNumberText(repaid) : QString());
        dlg.Edit8->setText(NewNoOrEmpty(&NewRepaymentNo, &noneLeft));
        dlg.Edit12->setText(DateText(QDate::currentDate()));
        ready = true;
    });
    if (!ready)
        return;
    if (!noneLeft.isEmpty())
        Msg::show(this, noneLeft);
    // Read before the dialog runs, since the row behind q may be different once a repayment has
    // been saved.
    const QString entryNo = field("zddh");
    const bool saved = runDialog(dlg) == QDialog::Accepted;
    Msg::guard(this, [&] {
        // The cursor needs putting back only after a save; the reload and the totals follow in
        // either case.
        if (saved)
            relocateEntry(entryNo, entry);
        loadRepayments();
        refreshTotals();
    });
}

void TFormkhqkcx::deleteRepaymentClick()
{
    Msg::guard(this, [this] {
        db::Query &r = dbhouse->qhkmxcx;
        if (!hasRows(r))
            return;
        const QString number = r.text(QStringLiteral("zddh"));
        // Declining leaves the guarded block here, so nothing below is carried out.
        Msg::confirmDestructiveOrAbort(this, QStringLiteral("您确定要删除自动单号为：") + number + QStringLiteral("记录吗？"));
        // Number and iid of the entry are noted before the list is reopened, because the cursor
        // position is not to be relied on after that.
        const QString entry = SelectedArrearsNo;
        const qint64 entryRow = currentEntry();
        m_service.deleteRepayment(r.value(QStringLiteral("iid")).toLongLong(), number);
        // The entries come first, so that their repaid and unpaid amounts are read again. The
        // cursor must be back on the entry before refreshTotals, which sums the repayments of the
        // current row.
        PickList::reopen(list());
        relocateEntry(entry, entryRow);
        PickList::reopen(r);
        DBGrid2->refresh();
        refreshTotals();
    });
}

void TFormkhqkcx::exportRepaymentsClick()
{
    // Covers just the repayments loaded in the lower grid, not those of all entries listed above.
    if (hasRows(dbhouse->qhkmxcx))
        ExportGridToExcel(DBGrid2);
}
