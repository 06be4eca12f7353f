/*
 * Builds the fee statistics dialog and runs its query, export and print preview. The query hands
 * the four filter fields to FeeQueries and refreshes the grid afterwards. Export and preview take
 * no filters of their own: they work on whatever dbhouse->qmthzcx holds at that moment, so a
 * filter changed since the last query has no effect on them. That query object belongs to dbhouse
 * and not to the dialog, so its rows are shared with other users of it.
 */
#include "fees/TFormxyjftj.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "fees/TFormgzsckbbtong1.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormxyjftj::TFormxyjftj(QWidget *owner) : QDialog(owner), m_queries(*dbhouse)
{
    setObjectName(QStringLiteral("Formxyjftj"));
    setWindowTitle(QStringLiteral("交费情况统计"));
    resize(760, 520);

    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *bar = new QHBoxLayout(group);
    Edit1 = FormKit::edit(group, QStringLiteral("Edit1"), 18);
    Edit2 = FormKit::edit(group, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(group, QStringLiteral("Edit3"));
    BitBtn1 = FormKit::dateButton(Edit2, QStringLiteral("BitBtn1"));
    BitBtn2 = FormKit::dateButton(Edit3, QStringLiteral("BitBtn2"));
    FormKit::focusAfterPick(Edit2, Edit3);
    ComboBox1 = FormKit::combo(group, QStringLiteral("ComboBox1"));
    ComboBox1->addItems(FeeKinds::withAll());
    bar->addWidget(FormKit::label(group, QStringLiteral("学生姓名或身份证号")));
    bar->addWidget(Edit1);
    bar->addWidget(FormKit::label(group, QStringLiteral("交费日期从")));
    bar->addWidget(Edit2);
    bar->addWidget(BitBtn1);
    bar->addWidget(FormKit::label(group, QStringLiteral("到")));
    bar->addWidget(Edit3);
    bar->addWidget(BitBtn2);
    bar->addWidget(FormKit::label(group, QStringLiteral("是否补考费")));
    bar->addWidget(ComboBox1);
    bar->addStretch();
    lay->addWidget(group);

    auto *buttons = new QHBoxLayout;
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("查询"));
    BitBtn4 = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral("导出"));
    BitBtn5 = FormKit::button(this, QStringLiteral("BitBtn5"), QStringLiteral("打印预览"));
    BitBtn6 = FormKit::button(this, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    cx = FormKit::button(this, QStringLiteral("cx"), QString());
    cx->hide();
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        buttons->addWidget(b);
    buttons->addStretch();
    lay->addLayout(buttons);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid is bound to the same query object that exportClick and previewClick test, so what
    // is shown and what is tested cannot drift apart.
    DBGrid1->setQuery(&dbhouse->qmthzcx, {{QStringLiteral("sqr"), QStringLiteral("姓名"), 90},
                                          {QStringLiteral("sfzh"), QStringLiteral("身份证号"), 160},
                                          {QStringLiteral("djrq"), QStringLiteral("日期"), 100},
                                          {QStringLiteral("expr1001"), QStringLiteral("金额"), 100, true, true}});
    lay->addWidget(DBGrid1, 1);

    // The visible button only clicks the hidden cx, which leaves a single connection to
    // queryClick.
    connect(BitBtn3, &QPushButton::clicked, cx, &QPushButton::click);
    connect(cx, &QPushButton::clicked, this, &TFormxyjftj::queryClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxyjftj::exportClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormxyjftj::previewClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormxyjftj::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once. The flag limits the defaults to the first show, so
    // filters the operator has entered survive a later one.
    if (m_shown)
        return;
    m_shown = true;
    Edit1->clear();
    const QDate today = QDate::currentDate();
    // The default range reaches back 180 days from today: on 30 June 2024 it starts on 2 January
    // 2024.
    Edit2->setText(DateField::toText(today.addDays(-180)));
    Edit3->setText(DateField::toText(today));
    ComboBox1->setCurrentIndex(0);
}

void TFormxyjftj::queryClick()
{
    Msg::guard(this, [this] {
        // The refresh sits in a destructor so that it also runs when openPaymentStats throws; the
        // grid then still catches up with the state of its query.
        struct Refresh {
            DbGrid *g;
            ~Refresh() { g->refresh(); }
        } refresh{DBGrid1};
        m_queries.openPaymentStats({Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()});
    });
}

void TFormxyjftj::exportClick()
{
    db::Query &q = dbhouse->qmthzcx;
    // The open test has to come first, since only an open query has rows to ask about. With
    // nothing to export the click does nothing.
    if (q.isOpen() && !q.isEmpty())
        ExportGridToExcel(DBGrid1);
}

void TFormxyjftj::previewClick()
{
    db::Query &q = dbhouse->qmthzcx;
    if (!q.isOpen() || q.isEmpty())
        return;
    QString error;
    if (!TFormgzsckbbtong1::preview(this, &error))
        Msg::error(this, error);
}
