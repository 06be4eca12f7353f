/*
 * Reads receipt lines into the shared query dbhouse->qmxcx and shows them in a grid with their
 * sum. The first showing fills the fee items and a 180-day range but does not open the lines.
 * queryClick gets the sum from the same call that opens the lines, so grid and total come from one
 * filter. Because qmxcx belongs to dbhouse and not to the dialog, both done and the destructor
 * close it.
 */
#include "fees/TFormjfmxcx.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "fees/ReceiptService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormjfmxcx::TFormjfmxcx(QWidget *owner) : QDialog(owner), m_queries(*dbhouse)
{
    setObjectName(QStringLiteral("Formjfmxcx"));
    setWindowTitle(QStringLiteral("交费明细查询"));
    resize(860, 520);

    auto *lay = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Edit1 = FormKit::edit(this, QStringLiteral("Edit1"));
    Edit2 = FormKit::edit(this, QStringLiteral("Edit2"));
    Edit3 = FormKit::edit(this, QStringLiteral("Edit3"));
    BitBtn1 = FormKit::dateButton(Edit2, QStringLiteral("BitBtn1"));
    BitBtn2 = FormKit::dateButton(Edit3, QStringLiteral("BitBtn2"));
    FormKit::focusAfterPick(Edit2, Edit3);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumContentsLength(8);
    bar->addWidget(FormKit::label(this, QStringLiteral("学员姓名")));
    bar->addWidget(Edit1);
    bar->addWidget(FormKit::label(this, QStringLiteral("交费日期从")));
    bar->addWidget(Edit2);
    bar->addWidget(BitBtn1);
    bar->addWidget(FormKit::label(this, QStringLiteral("到")));
    bar->addWidget(Edit3);
    bar->addWidget(BitBtn2);
    bar->addWidget(FormKit::label(this, QStringLiteral("费用名称")));
    bar->addWidget(ComboBox1);
    bar->addStretch();
    lay->addLayout(bar);

    auto *buttons = new QHBoxLayout;
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("查询"));
    BitBtn4 = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"));
    BitBtn5 = FormKit::button(this, QStringLiteral("BitBtn5"), QStringLiteral("返回"));
    cx = FormKit::button(this, QStringLiteral("cx"), QString());
    cx->hide();
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5})
        buttons->addWidget(b);
    buttons->addStretch();
    lay->addLayout(buttons);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // money defaults to false, so of the numeric columns dj and je are marked as amounts and the
    // quantity sl is not.
    auto col = [](const char *field, const char *title, int width, bool money = false) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), width, true, money};
    };
    DBGrid1->setQuery(&dbhouse->qmxcx, {col("djh", "单据号", 130), col("xyxm", "学员姓名", 80), col("cx", "车型", 50),
                                        col("mc", "费用名称", 120), col("dw", "单位", 50), col("sl", "数量", 60),
                                        col("dj", "单价", 70, true), col("je", "金额", 80, true), col("drq", "日期", 90)});
    lay->addWidget(DBGrid1, 1);

    StatusBar1 = new PanelBar(QStringLiteral("StatusBar1"), {QStringLiteral("合计金额"), QString()}, this,
                              {QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1")});
    lay->addWidget(StatusBar1);

    // The visible button only forwards its click to the hidden cx, which is the one that runs the
    // query.
    connect(BitBtn3, &QPushButton::clicked, cx, &QPushButton::click);
    connect(cx, &QPushButton::clicked, this, &TFormjfmxcx::queryClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormjfmxcx::exportClick);
    connect(BitBtn5, &QPushButton::clicked, this, &QDialog::reject);
}

TFormjfmxcx::~TFormjfmxcx()
{
    // The global is tested first because closing the query through a null dbhouse would crash.
    if (dbhouse)
        dbhouse->qmxcx.close();
}

void TFormjfmxcx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Later showings keep the conditions the user left in the bar.
    if (m_shown)
        return;
    // Set before the guarded block, so a failure while filling the bar is not retried at the next
    // showing.
    m_shown = true;
    Msg::guard(this, [this] {
        ComboBox1->clear();
        ComboBox1->addItem(FeeKinds::All);
        ComboBox1->addItems(m_queries.feeItems());
        ComboBox1->setCurrentIndex(0);
        Edit1->clear();
        const QDate today = QDate::currentDate();
        // In a non-leap year, 30 June gives a range from 1 January.
        Edit2->setText(DateField::toText(today.addDays(-180)));
        Edit3->setText(DateField::toText(today));
    });
}

void TFormjfmxcx::done(int r)
{
    // QDialog comes through here on accept, on reject and on closing the window. The grid is
    // refreshed after the close so that it does not go on showing rows of a closed query.
    dbhouse->qmxcx.close();
    DBGrid1->refresh();
    QDialog::done(r);
}

void TFormjfmxcx::queryClick()
{
    Msg::guard(this, [this] {
        // The destructor refreshes the grid on every way out of the block, so also when openLines
        // throws and the amount is not reached.
        struct Refresh {
            DbGrid *g;
            ~Refresh() { g->refresh(); }
        } refresh{DBGrid1};
        const double sum = m_queries.openLines({Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()});
        StatusBar1->setAmount(1, sum);
    });
}

void TFormjfmxcx::exportClick()
{
    db::Query &q = dbhouse->qmxcx;
    // Before the first query, or after one that found nothing, the click does nothing.
    if (q.isOpen() && !q.isEmpty())
        ExportGridToExcel(DBGrid1);
}
