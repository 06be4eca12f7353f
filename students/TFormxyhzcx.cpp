/*
 * Searches the student summary by name or mnemonic, enrolment period, ID number, service type,
 * vehicle type, licence collection and progress, and exports the result. The first show opens the
 * list for the last 180 days directly, and later queries pass all filters from spSkinButton1Click
 * to ProgressQueries::openSummary. Both fill the same query, dbhouse->qhzcx, which the grid
 * displays. The combo boxes are editable, so their text counts as the filter, not the selected
 * entry.
 */
#include "students/TFormxyhzcx.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/FormKit.h"
#include "students/ProgressQueries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

ListWindow::Setup summarySetup()
{
    ListWindow::Setup s;
    // Names the query as a pointer to member; the grid and both ways of opening the list work on
    // this one query of dbhouse.
    s.list = &Tdbhouse::qhzcx;
    s.objectName = QStringLiteral("Formxyhzcx");
    s.title = QStringLiteral("学员汇总查询信息");
    s.statusName = QStringLiteral("sb1");
    return s;
}

// Puts the captioned columns first and appends the remaining fields after them. The strings are
// the field names of the summary query, so renaming a field there means changing it here too.
QVector<GridColumn> summaryColumns()
{
    static const char *const shown[][2] = {
        {"xybh", "学员编号"}, {"xyxm", "学员姓名"}, {"nl", "年龄"}, {"Xxcx", "学习车型"}, {"Xczt", "学车状态"},
        {"Fwlb", "服务类别"}, {"Sfbz", "收费标准"}, {"ssje", "实收金额"}, {"Jbr", "经办人"}, {"Ywlx", "业务类型"},
        {"Zsly", "招生来源"}, {"Jsr", "介绍人"}, {"Yjszh", "原驾照号"}, {"Ydah", "原档案号"}, {"Jtaddr", "家庭住址"},
        {"Hjaddr", "户籍地"}, {"Zzzh", "暂住证号"}, {"Lxdh1", "联系电话1"}, {"Lxdh2", "联系电话2"},
        {"Sfjsfzyj", "是否交身份证原件"}, {"Sfjsjjz", "是否交升驾驾照"}, {"Bmrq", "报名日期"}, {"Bz", "备注"},
        {"Xskh", "学时卡号"}, {"jdy", "监督员"}, {"Tgscf", "通过审查否"}, {"Zrzf", "转入中否"},
        {"Zrwcf", "转入完成否"}, {"Zpsmf", "照片扫描否"}, {"Dawzf", "档案完整否"}, {"Scwbf", "上传完毕否"},
        {"Ykxs", "一科学时"}, {"Ekxs", "二科学时"}, {"skxs", "三科学时"}, {"Ykykf", "一科约考否"},
        {"ekykf", "二科约考否"}, {"skykf", "三科约考否"}, {"Ykkscj", "一科成绩"}, {"Ykksrq", "一科考试日期"},
        {"ekkscj", "二科桩考成绩"}, {"ekksrq", "二科桩考日期"}, {"ekkscj2", "二科场考成绩"},
        {"ekksrq2", "二科场考日期"}, {"skkscj", "三科成绩"}, {"skksrq", "三科考试日期"}, {"Hbjl", "换班记录"},
        {"Hjljl", "换教练记录"}, {"Sflqjz", "是否领取驾照"}, {"tkje", "退款金额"}, {"dah", "档案号"},
        {"csrq", "出生日期"}, {"yzbm", "邮政编码"}, {"email", "邮箱"}, {"tkyy", "退款原因"}, {"jlxm", "教练姓名"},
        {"ykxsjd", "一科进度"}, {"ekxsjd", "二科桩考进度"}, {"ekxsjd2", "二科场考进度"}, {"skxsjd", "三科进度"},
        {"sfscwb", "学时是否上传完成"}};
    static const char *const bound[] = {"Sfjzjzp", "Lyxs", "Sjxs", "Myxs", "Tgscr", "Zrzr", "Zrwcr", "Zpsmr", "Dawzr",
                                        "jl", "Scwbr", "Ykykr", "ekykr", "Sftsfz", "sftk", "sfby", "sfkssq", "sqksrq"};
    QVector<GridColumn> cols;
    for (const auto &c : shown)
        cols.append({QString::fromLatin1(c[0]), QString::fromUtf8(c[1])});
    for (const char *f : bound)
        cols.append({QString::fromLatin1(f), QString::fromLatin1(f), 0, false});
    return cols;
}

} // namespace

TFormxyhzcx::TFormxyhzcx(QWidget *parent) : ListWindow(summarySetup(), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名/拼音助记符"));
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("报名日期从"));
    Edit3 = addSearchEdit(QStringLiteral("Edit3"), QStringLiteral("到"));
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    Edit4 = addSearchEdit(QStringLiteral("Edit4"), QStringLiteral("身份证号"), 18);

    QHBoxLayout *second = addQueryRow();
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"));
    ComboBox2 = FormKit::combo(this, QStringLiteral("ComboBox2"));
    ComboBox3 = FormKit::combo(this, QStringLiteral("ComboBox3"));
    ComboBox3->addItems({QStringLiteral("是"), QStringLiteral("否")});
    // Adding entries to an empty combo box selects the first one. Without clearing the text, 是
    // would filter the very first query although nobody chose it.
    ComboBox3->setEditText(QString());
    const QString captions[] = {QStringLiteral("服务类别"), QStringLiteral("学习车型"), QStringLiteral("是否领证")};
    QComboBox *combos[] = {ComboBox1, ComboBox2, ComboBox3};
    // Captions and boxes are paired by index: i = 1 puts 学习车型 beside ComboBox2. Reordering one
    // array alone would mislabel the filters without any compile error.
    for (int i = 0; i < 3; ++i) {
        combos[i]->setMinimumWidth(100);
        second->addWidget(FormKit::label(this, captions[i]));
        second->addWidget(combos[i]);
    }
    rbb1 = FormKit::radio(this, QStringLiteral("rbb1"), QStringLiteral("已合格学员"));
    rbb2 = FormKit::radio(this, QStringLiteral("rbb2"), QStringLiteral("未学完学员"));
    rbb3 = FormKit::radio(this, QStringLiteral("rbb3"), QStringLiteral("所有学员"));
    // The three buttons share one parent, so Qt lets only one be checked at a time. Starting with
    // 所有学员 means the first search is not narrowed by progress.
    rbb3->setChecked(true);
    QHBoxLayout *buttons = addQueryRow();
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton6 = FormKit::button(this, QStringLiteral("spSkinButton6"), QStringLiteral("导出Excel"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));
    // The element type is spelled out because radio buttons and push buttons have different
    // pointer types, from which a braced list cannot deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{rbb1, rbb2, rbb3, spSkinButton1, spSkinButton6, spSkinButton2})
        buttons->addWidget(w);

    DBGrid1->setQuery(&list(), summaryColumns());

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormxyhzcx::spSkinButton1Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormxyhzcx::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

TFormxyhzcx::~TFormxyhzcx()
{
    // The global is reset only if it refers to this window, so another instance's registration
    // survives.
    if (Formxyhzcx == this)
        Formxyhzcx = nullptr;
}

void TFormxyhzcx::firstShown()
{
    // Taken once, so the date fields and the opening query agree even if midnight passes in
    // between.
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-180)));
    Edit3->setText(DateText(today));
    ComboBox1->addItems(ProgressQueries::serviceTypes(dbhouse->qcx));
    // As with ComboBox3, filling the box selects its first entry. The text is cleared so that no
    // service type is set as a filter; the same goes for the vehicle type below.
    ComboBox1->setEditText(QString());
    ComboBox2->addItems(ProgressQueries::learningVehicleTypes(dbhouse->qcx));
    ComboBox2->setEditText(QString());
    // The opening list uses only the period, passed as dates. The other filters have just been set
    // to their neutral state and are first read by spSkinButton1Click.
    ProgressQueries::openSummaryPeriod(list(), today.addDays(-180), today);
}

void TFormxyhzcx::spSkinButton1Click()
{
    Msg::guard(this, [this] {
        // Both dates are checked before openSummary gets the texts, with the captions shown beside
        // the fields.
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("报名日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        // 所有学员 is the fallback: rbb3 is never asked, so All applies whenever neither of the other
        // two is checked.
        const ProgressQueries::SummaryFilter filter = rbb1->isChecked()   ? ProgressQueries::SummaryFilter::Passed
                                                      : rbb2->isChecked() ? ProgressQueries::SummaryFilter::Unfinished
                                                                          : ProgressQueries::SummaryFilter::All;
        // The filter values are matched by position: name, from, to, ID number, service type,
        // vehicle type, licence collection, progress. The first seven are all strings, so swapping
        // two would still compile and search the wrong fields.
        ProgressQueries::openSummary(list(),
                                     {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                      ComboBox1->currentText(), ComboBox2->currentText(), ComboBox3->currentText(),
                                      filter});
    });
    // Stands outside the guard and so runs after a failed query as well, keeping the window in
    // step with whatever state the query was left in.
    listReopened();
}

void TFormxyhzcx::spSkinButton6Click()
{
    // Without rows nothing is exported and no message appears.
    if (listHasRows())
        ExportGridToExcel(DBGrid1);
}
