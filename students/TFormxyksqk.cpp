/*
 * Searches exam results by student, exam dates, file number, coach and subject, and shows the
 * totals and pass rate in the status bar. Both query buttons end in queryClick, which hands the
 * field texts to ExamResultsService and copies the counts it returns into the panels. The rows
 * appear through the shared query Tdbhouse::qtjcx, to which the grid is bound. Opening the window
 * only fills in the dates; closing it closes that query again.
 */
#include "students/TFormxyksqk.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TypedText.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {
ListWindow::Setup resultsSetup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qtjcx;
    s.objectName = QStringLiteral("Formxyksqk");
    s.title = QStringLiteral("学员考试情况查询");
    s.statusName = QStringLiteral("sb1");
    // Captions stand at even positions and values at odd ones, so queryClick writes panels 1, 3, 5
    // and 7. Adding a panel in between shifts those numbers.
    s.panels = {QStringLiteral("总记录数："), QString(), QStringLiteral("合格记录数："), QString(),
                QStringLiteral("不合格记录数："), QString(), QStringLiteral("通过率："), QString()};
    return s;
}
} // namespace

// The service is built from *dbhouse, so the data module must exist before this window is created.
TFormxyksqk::TFormxyksqk(QWidget *parent) : ListWindow(resultsSetup(), parent), m_service(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名/拼音助记符"));
    std::tie(Edit2, BitBtn1, Edit3, BitBtn2) = addDateRange(QStringLiteral("考试日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn1"), QStringLiteral("Edit3"), QStringLiteral("BitBtn2")});
    // The extra argument belongs with the date-and-time checks in queryClick; keep the two in
    // step.
    TypedText::acceptDate(Edit2, true);
    TypedText::acceptDate(Edit3, true);
    Edit4 = addSearchEdit(QStringLiteral("Edit4"), QStringLiteral("档案编号"));

    QHBoxLayout *second = addQueryRow();
    Edit5 = FormKit::edit(this, QStringLiteral("Edit5"));
    second->addWidget(FormKit::label(this, QStringLiteral("教练姓名")));
    second->addWidget(Edit5);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1")); // any text may be typed
    ComboBox1->addItems({QStringLiteral("科目1"), QStringLiteral("科目2"), QStringLiteral("科目3"), QStringLiteral("科目4")});
    // Filling an empty combo box selects its first entry. Without this reset, the first search
    // would be limited to 科目1 unasked.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    second->addWidget(FormKit::label(this, QStringLiteral("科目名称")));
    second->addWidget(ComboBox1);
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton3 = FormKit::button(this, QStringLiteral("spSkinButton3"), QStringLiteral("导出"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("查询"));
    BitBtn3->hide();
    for (QPushButton *b : {spSkinButton1, spSkinButton3, spSkinButton2})
        second->addWidget(b);
    pg1 = FormKit::progressBar(this, QStringLiteral("pg1"));
    second->addWidget(pg1, 1);
    QLabel *hint = FormKit::label(this, QStringLiteral("提示：不输入查询条件则查询所有数据"));
    hint->setStyleSheet(QStringLiteral("color: blue"));
    addQueryRow()->addWidget(hint);

    DBGrid1->setQuery(&list(), {{QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
                                {QStringLiteral("dabh"), QStringLiteral("档案号"), 90},
                                {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
                                {QStringLiteral("jlxm"), QStringLiteral("教练姓名(科目二)"), 110},
                                {QStringLiteral("jlxm3"), QStringLiteral("教练姓名(科目三)"), 110},
                                {QStringLiteral("kmmc"), QStringLiteral("科目名称"), 70},
                                {QStringLiteral("ksrq"), QStringLiteral("考试日期"), 90},
                                {QStringLiteral("ksjg"), QStringLiteral("考试结果"), 70}});

    connect(BitBtn3, &QPushButton::clicked, this, &TFormxyksqk::queryClick);
    // The visible button only clicks the hidden BitBtn3, so the query has a single path into
    // queryClick.
    connect(spSkinButton1, &QPushButton::clicked, BitBtn3, &QPushButton::click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormxyksqk::exportClick);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

void TFormxyksqk::firstShown()
{
    const QDate today = QDate::currentDate();
    // Suggests the last 30 days, so 31 January gives 1 January. No query runs here; the user can
    // change or clear the dates first.
    Edit2->setText(DateText(today.addDays(-30)));
    Edit3->setText(DateText(today));
}

void TFormxyksqk::closeEvent(QCloseEvent *e)
{
    // The base class goes first because it may refuse the close; the test below reads its
    // decision.
    ListWindow::closeEvent(e);
    if (e->isAccepted() && dbhouse) {
        // The query belongs to dbhouse and would stay open after the window. The refresh keeps the
        // grid in step with the closed query.
        list().close();
        DBGrid1->refresh();
    }
}

void TFormxyksqk::queryClick()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateTimeOrEmpty(this, Edit2, QStringLiteral("考试日期从"));
        TypedText::fieldDateTimeOrEmpty(this, Edit3, QStringLiteral("到"));
        // Six strings matched by position: name, start, end, file number, coach, subject. The
        // subject is the combo box's text, not its index, so typed entries count too.
        const ExamResultsFilter f{Edit1->text(), Edit2->text(), Edit3->text(),
                                  Edit4->text(), Edit5->text(), ComboBox1->currentText()};
        const ExamResultsCounts c = m_service.run(f, CurrentOperatorCode, FormKit::progressOf(pg1));
        // Reached only once the service has returned, so the counts written next belong to the
        // list now shown.
        listReopened();
        StatusBar1->setText(1, QString::number(c.total));
        StatusBar1->setText(3, QString::number(c.passed));
        StatusBar1->setText(5, QString::number(c.failed));
        // nothing counted has no rate, never the last query's
        StatusBar1->setText(7, c.total != 0 ? ExamResultsService::passRateText(c.passed, c.total) : QString());
    });
    // Stands after the guarded block, so the grid follows the query's state even when the search
    // was broken off.
    DBGrid1->refresh();
}

void TFormxyksqk::exportClick()
{
    db::Query &q = list();
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}
