/*
 * Shows the student register, searches it, and opens the editor, the Excel export and the printout
 * from it. Each search builds a RegisterQuery::Statement and ends in runList, which runs it on
 * dbhouse->qcxxyx and keeps it, so that recount can count the same selection again after the
 * editor has changed records. When the current row changes, SelectedStudentId and the photo follow
 * it. Printing uses a second query, qxdy, which preparePrint sets up over the filled table xjx_dyb
 * and the print handler closes after the preview.
 */
#include "students/TFormxyzlx.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TFormgjcx.h"
#include "core/report/ReportEngine.h"
#include "students/RegisterQuery.h"
#include "students/StudentEditorOpeners.h"
#include "students/StudentEditorState.h"
#include "students/StudentRecord.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Turns the table of field and caption pairs into grid columns, in table order. A new column needs
// only a new pair, provided the list's statements deliver the field.
QVector<GridColumn> registerColumns()
{
    static const char *const cols[][2] = {
        {"dabh", "档案编号"}, {"xyxm", "学员姓名"}, {"bkcx", "报考车型"}, {"xb", "性别"}, {"sfzh", "身份证号"},
        {"lxdh", "联系电话"}, {"gddh", "固定电话"}, {"jtaddr", "地址"}, {"yzbm", "邮政编码"}, {"bmrq", "报名日期"},
        {"bjmc", "班型"}, {"xfje", "学费金额"}, {"jlcph", "教练车号(科目二)"}, {"jlxm", "教练姓名(科目二)"},
        {"jlxm3", "教练姓名(科目三)"}, {"cphm3", "教练车号(科目三)"}, {"sfwd", "外地否"}, {"bzsm", "备注"},
        {"km1hgsj", "科目1通过时间"}, {"km2hgsj", "科目2通过时间"}, {"km3hgsj", "科目3通过时间"},
        {"km4hgsj", "科目4通过时间"}, {"km1slrq", "受理时间"}, {"km1jnzrq", "技能证时间"}, {"km1pbrq", "批班时间"},
        {"km2yyksrq", "科目二三考试时间"}, {"km1yyksrq", "科目1预约考试时间"}, {"km3pxrq", "培训时间"},
        {"km1pxrq", "科目1培训日期"}, {"km1pxcjf", "科目1培训参与否"}, {"km2pxrq", "科目2培训时间"},
        {"km2pxcjf", "科目2培训参与否"}, {"km3pxcjf", "科目3培训参与否"}, {"km1yyksjgf", "科目1预考及格否"},
        {"km1bkksrq1", "科目1补考时间1"}, {"km1bkksjgf1", "科目1补考及格否1"}, {"km1bkyy1", "科目1补考原因1"},
        {"km1bkksrq2", "科目1补考时间2"}, {"km1bkksjgf2", "科目1补考及格否"}, {"km1bkyy2", "科目1补考原因2"},
        {"ksxh2", "考试序号(科目二)"}, {"km2yyksjgf", "科目2预约考及格否"}, {"km2bkksrq1", "科目2补考时间1"},
        {"km2bkksjgf1", "科目2补考及格否1"}, {"km2bkyy1", "科目2补考原因1"}, {"km2bkksrq2", "科目2补考时间2"},
        {"km2bkksjgf2", "科目2补考及格否2"}, {"km2bkyy2", "科目2补考原因2"}, {"km2bkksrq3", "科目2补考日期3"},
        {"km2bkksjgf3", "科目2补考及格否3"}, {"km2bkyy3", "科目2补考原因3"}, {"km2bkksrq4", "科目2补考日期4"},
        {"km2bkksjgf4", "科目2补考及格否4"}, {"km2bkyy4", "科目2补考原因4"}, {"ksxh3", "考试序号(科目三)"},
        {"km3yyksrq", "科目3预约考时间"}, {"km3yyksjgf", "科目3预约考及格否"}, {"km3bkksrq1", "科目3补考时间1"},
        {"km3bkksjgf1", "科目3补考及格否1"}, {"km3bkyy1", "科目3补考原因1"}, {"km3bkksrq2", "科目3补考日期2"},
        {"km3bkksjgf2", "科目3补考及格否2"}, {"km3bkyy2", "科目3补考原因2"}, {"km3bkksrq3", "科目3补考日期3"},
        {"km3bkksjgf3", "科目3补考及格否3"}, {"km3bkyy3", "科目3补考原因3"}, {"km3bkksrq4", "科目3补考日期4"},
        {"km3bkksjgf4", "科目3补考及格否4"}, {"km3bkyy4", "科目3补考4原因"}, {"km4yyksrq", "科目4预约考试日期"},
        {"km4yyksjgf", "科目4预约考试及格否"}, {"km4bkksrq1", "科目4补考试日期1"},
        {"km4bkksjgf1", "科目4补考试及格否1"}, {"km4bkyy1", "科目4补考原因1"}, {"km4bkksrq2", "科目四补考日期2"},
        {"km4bkksjgf2", "科目四补考结果2"}, {"km4bkyy2", "科目四补考原因2"}, {"jszcbrq", "驾驶证出本日期"},
        {"sflq", "领取否"}, {"lqr", "领取人"}, {"sftx", "是否退学"}};
    QVector<GridColumn> out;
    // Must stay first: the constructor puts the row-number delegate on column 0, and the export
    // leaves out the first column.
    out.append({QString(), QStringLiteral("序号"), 40});
    for (const auto &c : cols) {
        // Field names are ASCII and can be read as Latin-1, but the captions are Chinese and must
        // be decoded as UTF-8.
        GridColumn g{QLatin1String(c[0]), QString::fromUtf8(c[1]), 0};
        // The sfwd column is created but not shown. Wrapping both sides in QLatin1String compares
        // the characters; comparing the bare char pointers would compare addresses.
        g.visible = QLatin1String(c[0]) != QLatin1String("sfwd");
        out.append(g);
    }
    return out;
}

ListWindow::Setup registerSetup()
{
    ListWindow::Setup s;
    // The same query that TFormxyzlsl lists, so a search in either window replaces the rows of the
    // other.
    s.list = &Tdbhouse::qcxxyx;
    s.objectName = QStringLiteral("Formxyzlx");
    s.title = QStringLiteral("学员信息查询");
    s.statusName = QStringLiteral("sb1");
    s.panels = {QStringLiteral("合计记录数："), QString()};
    // the editor's openers put the list back on SelectedStudentId
    s.rowIdField = QString();
    return s;
}

} // namespace

TFormxyzlx::TFormxyzlx(QWidget *parent) : ListWindow(registerSetup(), parent)
{
    // The window built last takes over the global pointer; the destructor allows for that by
    // clearing it only when it still points to itself.
    Formxyzlx = this;
    m_grid = DBGrid1;

    addToBar(FormKit::label(this, QStringLiteral("查询条件"), QStringLiteral("Label1")));
    m_criteria = FormKit::combo(this, QStringLiteral("ComboBox1"));
    m_criteria->addItems(RegisterQuery::criterionTexts());
    // Starts with no criterion chosen, which spSkinButton1Click takes as a request for all
    // students. The signal is connected further down, so ComboBox1Change does not run while the
    // controls it touches are still missing.
    m_criteria->setCurrentIndex(-1);
    addToBar(m_criteria);
    m_valueLabel = FormKit::label(this, QStringLiteral("包含"), QStringLiteral("Label2"));
    addToBar(m_valueLabel);
    m_value = FormKit::edit(this, QStringLiteral("Edit1"), 18);
    addToBar(m_value);
    m_dateButton = FormKit::button(this, QStringLiteral("brq"), QStringLiteral("日期"));
    // shown for the date criteria only
    DateField::attach(m_value, m_dateButton, DateField::AlwaysShown);
    // ComboBox1Change shows the button again once a date criterion is chosen.
    m_dateButton->hide();
    addToBar(m_dateButton);

    auto *query = addButton(QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    auto *advanced = addButton(QStringLiteral("spSkinButton11"), QStringLiteral("高级查询"));
    auto *all = addButton(QStringLiteral("spSkinButton10"), QStringLiteral("全部"));
    queryBar()->addStretch();
    // the record buttons get a row of their own, so the window and its photo
    // still fit the workspace of a 1280-pixel screen
    QHBoxLayout *records = addQueryRow();
    auto *add = addButton(QStringLiteral("spSkinButton3"), QStringLiteral("新增"), records);
    auto *modify = addButton(QStringLiteral("spSkinButton4"), QStringLiteral("修改"), records);
    auto *exportBtn = addButton(QStringLiteral("spSkinButton6"), QStringLiteral("导出Excel"), records);
    auto *print = addButton(QStringLiteral("spSkinButton8"), QStringLiteral("打印"), records);
    auto *back = addButton(QStringLiteral("spSkinButton2"), QStringLiteral("返回"), records);
    records->addStretch();
    // Two hidden buttons stand in front of their handlers. The visible buttons, and a double click
    // on the grid, click these instead of calling the handlers, so each action keeps one way in.
    auto *defaultList = FormKit::button(this, QStringLiteral("BitBtn1"), QString());
    defaultList->hide();
    auto *edit = FormKit::button(this, QStringLiteral("BitBtn2"), QString());
    edit->hide();

    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setItemDelegateForColumn(0, new FormKit::RowNumberDelegate(m_grid));
    m_grid->setQuery(&list(), registerColumns());
    // Comes after setQuery because the sfzh column exists only once the columns have been handed
    // over.
    m_grid->fitDigits(QStringLiteral("sfzh"), 18);
    // a register of 100,000 is read again from the student shown, not from its top
    m_grid->setReader([](db::Query &q, int rows) {
        // RegisterQuery::reread gets the first try and returns false when it has not done the job;
        // then the query's own reread fetches the rows.
        if (!RegisterQuery::reread(q, rows))
            q.reread(rows);
    });

    m_photo = FormKit::photoBox(this, QStringLiteral("Image1"), QSize(120, 160));
    putBesideBars(m_photo);

    connect(defaultList, &QPushButton::clicked, this, &TFormxyzlx::BitBtn1Click);
    connect(all, &QPushButton::clicked, defaultList, &QPushButton::click);
    connect(m_criteria, &QComboBox::currentTextChanged, this, &TFormxyzlx::ComboBox1Change);
    connect(query, &QPushButton::clicked, this, &TFormxyzlx::spSkinButton1Click);
    connect(advanced, &QPushButton::clicked, this, &TFormxyzlx::spSkinButton11Click);
    connect(add, &QPushButton::clicked, this, &TFormxyzlx::spSkinButton3Click);
    connect(modify, &QPushButton::clicked, edit, &QPushButton::click);
    connect(edit, &QPushButton::clicked, this, &TFormxyzlx::BitBtn2Click);
    // doubleClicked carries a model index that click() does not take, so it is dropped;
    // BitBtn2Click works from the query's current row instead.
    connect(m_grid, &QAbstractItemView::doubleClicked, edit, &QPushButton::click);
    connect(exportBtn, &QPushButton::clicked, this, &TFormxyzlx::spSkinButton6Click);
    connect(print, &QPushButton::clicked, this, &TFormxyzlx::spSkinButton8Click);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

TFormxyzlx::~TFormxyzlx()
{
    if (Formxyzlx == this)
        Formxyzlx = nullptr;
}

// Unlike TFormxyzlsl, which opens empty, this window opens with the default list already loaded.
void TFormxyzlx::firstShown()
{
    BitBtn1Click();
}

void TFormxyzlx::setCount(int n)
{
    // Panel 1 is the blank one that registerSetup places after the caption.
    StatusBar1->setText(1, QString::number(n));
}

// Reads the number back from the status bar, the only place where it is kept. A blank panel gives
// 0, because toInt() returns 0 for text that is no number.
int TFormxyzlx::shownCount() const
{
    return StatusBar1->text(1).toInt();
}

void TFormxyzlx::refreshTotals()
{
    recount();
}

void TFormxyzlx::BitBtn1Click()
{
    Msg::guard(this, [this] {
        runList(RegisterQuery::defaultList());
    });
}

void TFormxyzlx::ComboBox1Change()
{
    // The old value belonged to the previous criterion and would make no sense under the new one.
    if (!m_value->text().isEmpty())
        m_value->clear();
    // Text that matches no criterion gives a negative index, and it goes straight into the next
    // two calls, so isDateCriterion and labelOnChoose have to accept one.
    const int item = RegisterQuery::criterionIndex(m_criteria->currentText());
    m_dateButton->setVisible(RegisterQuery::isDateCriterion(item));
    // An empty answer means that the label keeps its present wording.
    const QString label = RegisterQuery::labelOnChoose(item);
    if (!label.isEmpty())
        m_valueLabel->setText(label);
}

// Picks the statement from the criterion box: empty text lists all students, a known criterion is
// combined with the typed value, and anything else leaves the list as it was.
void TFormxyzlx::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        const QString text = m_criteria->currentText();
        RegisterQuery::Statement s;
        if (text.isEmpty()) {
            s = RegisterQuery::allStudents();
        } else {
            const int item = RegisterQuery::criterionIndex(text);
            if (item < 0)
                return; // a typed text that is no criterion changes nothing
            // Allowed only after the check for a negative item, since criterion(item) needs a real
            // index.
            m_valueLabel->setText(QString::fromUtf8(RegisterQuery::criterion(item).label));
            QString error;
            // No return follows Msg::fail: the code counts on it leaving the lambda, as runList
            // would otherwise run with a statement that was refused.
            if (!RegisterQuery::criterionStatement(item, m_value->text(), &s, &error))
                Msg::fail(this, error, m_value);
        }
        runList(s);
    });
}

void TFormxyzlx::spSkinButton11Click()
{
    Msg::guard(this, [this] {
        TFormgjcx dlg(this);
        if (dlg.exec() != QDialog::Accepted)
            return;
        // The caption passed with each text tells the two dates apart in a message. Both are
        // converted before runList, so the list is not touched until they have been read.
        const QDate from = TypedText::date(dlg.dateFromText(), QStringLiteral("日期从"));
        const QDate to = TypedText::date(dlg.dateToText(), QStringLiteral("到"));
        runList(RegisterQuery::dateRange(from, to, dlg.fileNo(), dlg.licenceClass()));
    });
}

void TFormxyzlx::runList(const RegisterQuery::Statement &s)
{
    // The statement is stored only after run has returned. If run throws, m_statement and the
    // count still belong to the previous search.
    setCount(RegisterQuery::run(dbhouse->qcxxyx, s));
    m_statement = s;
    m_grid->refresh();
}

void TFormxyzlx::recount()
{
    // the editor re-opens the list with the same statement: count it again
    Msg::guard(this, [this] {
        // Before the first search there is no statement, and the count stays as it is. Counting
        // goes through adoacccon and not through qcxxyx, so the rows and the current row of the
        // list are left alone.
        if (m_statement)
            setCount(RegisterQuery::count(dbhouse->adoacccon, *m_statement));
    });
}

void TFormxyzlx::spSkinButton3Click()
{
    OpenStudentEditorForNew(this, m_grid);
    listReopened();
}

void TFormxyzlx::BitBtn2Click()
{
    db::Query &q = dbhouse->qcxxyx;
    // Row numbers start at 0, so a negative one means that no row is current. All three checks are
    // needed before a field of the current student may be read.
    if (!q.isOpen() || q.isEmpty() || q.recNo() < 0)
        return;
    // the list comes back to the student being modified
    SelectedStudentId = q.text(QStringLiteral("sfzh"));
    OpenStudentEditorOnCurrent(this, m_grid);
    listReopened();
}

void TFormxyzlx::showCurrentRow()
{
    DBGrid1CellClick();
}

void TFormxyzlx::DBGrid1CellClick()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qcxxyx;
        if (!q.isOpen() || q.isEmpty() || q.recNo() < 0) {
            // no student: no photo that could be taken for someone's
            m_photo->setPixmap(QPixmap());
            return;
        }
        // Set before the photo is loaded, so the remembered student is right even if loading
        // fails.
        SelectedStudentId = q.text(QStringLiteral("sfzh"));
        const QImage img = StudentRecord::loadPhoto(dbhouse->adoacccon, SelectedStudentId,
                                                         FormKit::photoPixels(m_photo));
        // A student without a photo gets an empty pixmap; otherwise the picture of the previous
        // student would stay beside the wrong name.
        m_photo->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    });
}

void TFormxyzlx::spSkinButton6Click()
{
    db::Query &q = dbhouse->qcxxyx;
    if (!q.isOpen() || q.isEmpty())
        return;
    // Skips the first column, which holds only the drawn row number and has no field behind it.
    ExportGridToXlsSkipFirst(m_grid);
}

// Returns false in two ways that the caller has to tell apart: with error left empty when there is
// no list to print, and with the reason filled in when the value is refused.
bool TFormxyzlx::preparePrint(QString *error)
{
    db::Query &list = dbhouse->qcxxyx;
    if (!list.isOpen() || list.isEmpty())
        return false;
    // Read from the controls as they stand now, not from m_statement, so the criterion can differ
    // from the one last searched. It is negative when none is chosen.
    const int item = RegisterQuery::criterionIndex(m_criteria->currentText());
    int rows = 0;
    if (!RegisterQuery::fillPrintBuffer(dbhouse->adoacccon, list, item, m_value->text(), &rows, error))
        return false;
    // Filling the buffer works on the list itself, so the grid is redrawn and set to the first row
    // afterwards.
    m_grid->refresh();
    m_grid->setCurrentRow(0);
    db::Query &print = dbhouse->qxdy;
    // Closed and stripped of old parameters before the new text goes in, as this statement has
    // none. The query is only prepared here, not opened.
    print.close();
    print.clearParams();
    print.setSql(QStringLiteral("select * from xjx_dyb order by xh"));
    return true;
}

void TFormxyzlx::spSkinButton8Click()
{
    Msg::guard(this, [this] {
        QString error;
        if (!preparePrint(&error)) {
            // An empty error means a closed or empty list, which is passed over without a message.
            if (!error.isEmpty())
                Msg::fail(this, error, m_value);
            return;
        }
        report::previewReport(report::templatePath(QStringLiteral("xydjb")), {}, this);
        // Has to wait until the preview has returned, because the report reads its rows from this
        // query.
        dbhouse->qxdy.close();
    });
}
