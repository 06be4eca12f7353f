/*
 * Lists the opening balances by search text and kind, shows their count and sum in the status bar,
 * and lets the user add, modify, delete and export them. queryClick stores the two conditions in
 * m_text and m_kind and opens the list with them; refreshTotals then works from the stored pair
 * and not from the widgets. The totals therefore keep matching the rows listed while a next search
 * is being typed. New and modify go through a dialog run by runDialog, delete through
 * deleteCurrent.
 */
#include "fees/TFormqcjegl.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/Money.h"
#include "fees/FeeQueries.h"
#include "fees/TFormxgqcje.h"
#include "fees/TFormxzqcje.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The panels alternate caption and value, so the values belong at the odd indexes 1 and 3, where
// refreshTotals writes them.
TFormqcjegl::TFormqcjegl(QWidget *parent)
    : ListWindow({.list = &Tdbhouse::qksje,
                  .objectName = QStringLiteral("Formqcjegl"),
                  .title = QStringLiteral("学员使用软件前已交费用管理(期初金额)"),
                  .panels = {QStringLiteral("总人数"), QString(), QStringLiteral("总金额"), QString()},
                  .panelNames = {QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1"),
                                 QStringLiteral("StatusPanel2"), QStringLiteral("StatusPanel3")},
                  .countPanel = 1,
                  .maximised = false,
                  .queryGroup = QStringLiteral("查询条件"),
                  .size = QSize(760, 560)},
                 parent),
      m_balances(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("身份证号或姓名"), 18);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    FormKit::fill(ComboBox1, FeeKinds::withAll());
    addToBar(FormKit::label(this, QStringLiteral("是否补考费")));
    addToBar(ComboBox1);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"));
    // The button is only hidden: it is still built and connected below, so modifyClick has to keep
    // working.
    BitBtn3->hide();
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("删除"));
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("返回"));

    DBGrid1->setQuery(&list(), {{QStringLiteral("sfzh"), QStringLiteral("身份证号"), 170},
                                {QStringLiteral("xm"), QStringLiteral("姓名"), 100},
                                {QStringLiteral("qcje"), QStringLiteral("期初金额"), 100, true, true},
                                {QStringLiteral("sfbk"), QStringLiteral("是否补考费(费用类型)"), 140}});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormqcjegl::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormqcjegl::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormqcjegl::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormqcjegl::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormqcjegl::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormqcjegl::~TFormqcjegl()
{
    // Only the window the global pointer refers to clears it; destroying another instance leaves
    // the pointer alone.
    if (Formqcjegl == this)
        Formqcjegl = nullptr;
}

void TFormqcjegl::firstShown()
{
    // Must come before queryClick, which reads the condition from the combo's current text.
    ComboBox1->setCurrentIndex(0);
    queryClick();
}

void TFormqcjegl::queryClick()
{
    Msg::guard(this, [this] {
        m_text = Edit1->text();
        m_kind = ComboBox1->currentText();
        m_balances.openList(m_text, m_kind);
    });
    // A guard of its own, so that a failed open handled by the first guard does not skip this
    // step; refreshTotals copes with a list that stayed closed.
    Msg::guard(this, [this] { listReopened(); });
}

void TFormqcjegl::refreshTotals()
{
    // A closed list shows blank values instead of a zero, which would read as a real result.
    if (!list().isOpen()) {
        StatusBar1->setText(1, QString());
        StatusBar1->setText(3, QString());
        return;
    }
    const OpeningBalances::Totals t = m_balances.totals(m_text, m_kind);
    StatusBar1->setText(1, QString::number(t.count));
    StatusBar1->setAmount(3, t.sum);
}

void TFormqcjegl::newClick()
{
    TFormxzqcje dlg(this);
    dlg.Edit1->clear();
    dlg.Edit2->clear();
    dlg.Edit3->clear();
    runDialog(dlg);
}

void TFormqcjegl::modifyClick()
{
    if (!listHasRows())
        return;
    // The dialog is filled from the query returned here, not from the list row. Null ends the
    // modify before a dialog is built.
    db::Query *stored = storedCurrent(QStringLiteral("x_qcjeb"));
    if (!stored)
        return;
    db::Query &q = *stored;
    TFormxgqcje dlg(this);
    dlg.Edit1->setText(q.text(QStringLiteral("sfzh")));
    dlg.Edit2->setText(q.text(QStringLiteral("xm")));
    // findText gives -1 for a kind the dialog does not offer; the combo then has no selection and
    // the dialog's readForm passes an empty kind.
    dlg.ComboBox1->setCurrentIndex(dlg.ComboBox1->findText(q.text(QStringLiteral("sfbk"))));
    dlg.Edit3->setText(ShortestNumberText(q.number(QStringLiteral("qcje"))));
    runDialog(dlg);
}

void TFormqcjegl::deleteClick()
{
    db::Query &q = list();
    // The lambda holds the list by reference and reads the keys when it is called, so the cursor
    // must still be on the chosen row at that moment.
    deleteCurrent(QStringLiteral("您确定要删除你选择的这条记录吗？"),
                  [&] {
                      m_balances.remove(q.value(QStringLiteral("iid")).toLongLong(), q.text(QStringLiteral("sfzh")),
                                        q.text(QStringLiteral("sfbk")));
                  },
                  [this] { m_balances.reopenList(); });
}

void TFormqcjegl::exportClick()
{
    if (listHasRows())
        ExportGridToXls(DBGrid1);
}
