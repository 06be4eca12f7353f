/*
 * A dialog that lists students with a booked exam still to be taken, for one subject at a time.
 * Choosing a subject or pressing the query button leads to queryClick, where the service fills
 * dbhouse->qyycx and returns the row count for the status bar. The grid reads the same query
 * object, which belongs to dbhouse and not to the dialog, so done() closes it on the way out. The
 * m_shown flag separates the setup during the first show from changes made by the operator.
 */
#include "students/TFormyykwkscx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"
#include "core/FormKit.h"
#include "students/TFormyycx.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QProgressBar>
#include <QScreen>

TFormyykwkscx::TFormyykwkscx(QWidget *parent) : QDialog(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formyykwkscx"));
    setWindowTitle(QStringLiteral("已约考未考试学员记录"));

    auto *group = new QGroupBox(QStringLiteral("查询条件"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    ComboBox1 = FormKit::combo(group, QStringLiteral("ComboBox1"), false);
    ComboBox1->addItems({QStringLiteral("科目2"), QStringLiteral("科目3")});
    ComboBox1->setCurrentIndex(-1);
    BitBtn1 = FormKit::button(group, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = FormKit::button(group, QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = FormKit::button(group, QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    pg1 = FormKit::progressBar(group, QStringLiteral("pg1"));
    QLabel *hint = FormKit::label(group, QStringLiteral("提示：以下显示的是填好考试日期(约考日期)还没有考试的学员！"));
    hint->setStyleSheet(QStringLiteral("color: blue"));
    auto *row = new QHBoxLayout;
    row->addWidget(FormKit::label(group, QStringLiteral("科目名称")));
    for (QWidget *w : std::initializer_list<QWidget *>{ComboBox1, BitBtn1, BitBtn2, BitBtn3})
        row->addWidget(w);
    row->addWidget(pg1, 1);
    auto *bars = new QVBoxLayout(group);
    bars->addLayout(row);
    bars->addWidget(hint);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // scbkrq is shown as the booked date here, while TFormyycx2 shows the field of the same name
    // as the last exam date.
    DBGrid1->setQuery(&dbhouse->qyycx, BookingStudentColumns() << QVector<GridColumn>{
                                        {QStringLiteral("scbkrq"), QStringLiteral("约考日期"), 100},
                                        {QStringLiteral("km1gsj"), QStringLiteral("科目1通过时间"), 100, false},
                                        {QStringLiteral("sfbk"), QStringLiteral("是否已考试"), 70}});
    // room for the grid's columns when the dialog opens
    DBGrid1->setMinimumSize(860, 420);
    // Panel 0 holds the caption and panel 1 starts empty; queryClick writes the row count into
    // panel 1.
    sb1 = new PanelBar(QStringLiteral("sb1"), {QStringLiteral("总记录数："), QString()}, this);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(group);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(sb1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormyykwkscx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormyykwkscx::exportClick);
    // reject() ends in done(), as Esc does, so the list is closed in one place for these ways out.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    // choosing a subject queries at once
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (m_shown)
            queryClick();
    });
}

void TFormyykwkscx::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_shown)
        return;
    // move() sets the top-left corner, so half the dialog's size comes off the screen centre: a
    // centre of (960, 520) and a half size of (450, 300) put it at (510, 220).
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // Going from -1 to 0 fires the combo's change handler, which does nothing while m_shown is
    // false; setting the flag before this line would start a query during the show.
    ComboBox1->setCurrentIndex(0); // no query yet
    DBGrid1->refresh(); // the opener closed the list
    m_shown = true;
}

void TFormyykwkscx::done(int r)
{
    // The list is closed before the base class ends the dialog, and the grid is refreshed so that
    // it follows the closed query. Without dbhouse there is no list to close.
    if (dbhouse) {
        dbhouse->qyycx.close();
        DBGrid1->refresh();
    }
    QDialog::done(r);
}

void TFormyykwkscx::queryClick()
{
    Msg::guard(this, [this] {
        if (ComboBox1->currentIndex() < 0)
            Msg::fail(this, QStringLiteral("科目名称不能为空！"));
        const int subject = ExamBookingService::subjectOf(ComboBox1->currentText());
        const int rows = m_service.runBookedNotExamined(subject, FormKit::progressOf(pg1));
        FormKit::resetProgress(pg1);
        sb1->setText(1, QString::number(rows));
        dbhouse->qyycx.first();
    });
    // Runs after the guard, so the grid is brought in line with the query whether or not the run
    // succeeded.
    DBGrid1->refresh();
}

void TFormyykwkscx::exportClick()
{
    db::Query &q = dbhouse->qyycx;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}
