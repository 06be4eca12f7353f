/*
 * Shows pass-rate records filtered by coach, date range, subject and branch, with their totals in
 * the status bar. BitBtn3Click is the hub: the first show, the query button and the add, change
 * and delete handlers lead to it, so rows and totals are read again together. The rows come
 * through dbhouse->qhgtj, which the grid displays, while TFormxzhgl edits one record at a time.
 * Filter texts are read at the moment of the query, so typing in a field changes nothing until the
 * next one.
 */
#include "students/TFormhggl.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TFormdcjlxx.h"
#include "core/FormKit.h"
#include "students/PassRateRecords.h"
#include "students/TFormxzhgl.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
ListWindow::Setup passRateSetup()
{
    ListWindow::Setup s;
    // A pointer to member, so the setup names the query without needing a dbhouse object yet.
    s.list = &Tdbhouse::qhgtj;
    s.objectName = QStringLiteral("Formhggl");
    s.title = QStringLiteral("合格率管理");
    s.statusName = QStringLiteral("sb1");
    // Captions sit at even positions and their values at the odd position after each. BitBtn3Click
    // writes by that pattern, so a new panel pair has to keep it.
    s.panels = {QStringLiteral("总人数"), QString(), QStringLiteral("合格人数"), QString(),
                QStringLiteral("未合格人数"), QString(), QStringLiteral("总合格率"), QString()};
    // the panels hold the sums of the list query, not a record count
    s.countPanel = -1;
    return s;
}
} // namespace

TFormhggl::TFormhggl(QWidget *parent) : ListWindow(passRateSetup(), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("教练名称"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("选择"));
    // The returned parts are unpacked by position: start field, its button, end field, its button.
    // The object names below follow the same order.
    std::tie(Edit2, BitBtn1, Edit3, BitBtn2) = addDateRange(QStringLiteral("登记日期从"), QStringLiteral("到"),
                                                            {QStringLiteral("Edit2"), QStringLiteral("BitBtn1"), QStringLiteral("Edit3"), QStringLiteral("BitBtn2")});
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);

    QHBoxLayout *second = addQueryRow();
    Edit4 = FormKit::edit(this, QStringLiteral("Edit4"));
    second->addWidget(FormKit::label(this, QStringLiteral("科目名称")));
    second->addWidget(Edit4);
    ComboBox1 = FormKit::combo(this, QStringLiteral("ComboBox1"), false);
    ComboBox1->setMinimumWidth(120);
    second->addWidget(FormKit::label(this, QStringLiteral("驾校名称")));
    second->addWidget(ComboBox1);

    QHBoxLayout *buttons = addQueryRow();
    spSkinButton1 = FormKit::button(this, QStringLiteral("spSkinButton1"), QStringLiteral("查询"));
    spSkinButton3 = FormKit::button(this, QStringLiteral("spSkinButton3"), QStringLiteral("新增"));
    spSkinButton4 = FormKit::button(this, QStringLiteral("spSkinButton4"), QStringLiteral("修改"));
    spSkinButton5 = FormKit::button(this, QStringLiteral("spSkinButton5"), QStringLiteral("删除"));
    spSkinButton6 = FormKit::button(this, QStringLiteral("spSkinButton6"), QStringLiteral("导出Excel"));
    spSkinButton2 = FormKit::button(this, QStringLiteral("spSkinButton2"), QStringLiteral("返回"));
    for (QPushButton *b : {spSkinButton1, spSkinButton3, spSkinButton4, spSkinButton5, spSkinButton6, spSkinButton2})
        buttons->addWidget(b);
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("合格率管理"));
    // The hidden button and the visible 查询 button are both connected to BitBtn3Click, so pressing
    // either one gives the same query.
    BitBtn3->hide();

    DBGrid1->setQuery(&list(), {{QStringLiteral("jlxm"), QStringLiteral("教练姓名")},
                                {QStringLiteral("kmmc"), QStringLiteral("科目名称")},
                                {QStringLiteral("zrs"), QStringLiteral("总人数")},
                                {QStringLiteral("hgrs"), QStringLiteral("合格人数")},
                                {QStringLiteral("whgrs"), QStringLiteral("未合格人数")},
                                {QStringLiteral("hgl"), QStringLiteral("合格率")},
                                {QStringLiteral("drq"), QStringLiteral("登录日期")},
                                {QStringLiteral("fdmc"), QStringLiteral("驾校名称")}});

    connect(spSkinButton1, &QPushButton::clicked, this, &TFormhggl::BitBtn3Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormhggl::BitBtn3Click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormhggl::spSkinButton3Click);
    connect(spSkinButton4, &QPushButton::clicked, this, &TFormhggl::spSkinButton4Click);
    connect(spSkinButton5, &QPushButton::clicked, this, &TFormhggl::spSkinButton5Click);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFormhggl::spSkinButton6Click);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormhggl::BitBtn4Click);
}

TFormhggl::~TFormhggl()
{
    // The global is cleared only if it still points at this window; destroying an older instance
    // must not wipe the pointer to a newer one.
    if (Formhggl == this)
        Formhggl = nullptr;
}

void TFormhggl::firstShown()
{
    Msg::guard(this, [this] {
        const QDate today = QDate::currentDate();
        Edit2->setText(DateText(today.addDays(-180)));
        Edit3->setText(DateText(today));
        ComboBox1->clear();
        // 所有 goes in before the branch names are read, so a failed look-up still leaves an entry
        // for the query below to use.
        ComboBox1->addItem(QStringLiteral("所有"));
        ComboBox1->addItems(PassRateRecords::branches(dbhouse->qcx));
        ComboBox1->setCurrentIndex(0);
    });
    // Outside the guard, so the list is queried even when filling the branch names failed.
    BitBtn3Click();
}

void TFormhggl::BitBtn3Click()
{
    Msg::guard(this, [this] {
        // Both date fields are checked before openList gets their text. The returned values are
        // not used; the captions passed match the labels beside the fields.
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("登记日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        // The five texts are matched by position: coach, from, to, subject, branch. The branch is
        // passed as displayed, so without a choice openList receives the word 所有 itself.
        const PassRateRecords::Totals t = PassRateRecords::openList(
            *dbhouse, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), ComboBox1->currentText()});
        DBGrid1->refresh();
        const QStringList texts = PassRateRecords::totalsTexts(t);
        // Value i belongs in panel 2 * i + 1, giving panels 1, 3, 5 and 7; the third text (i = 2)
        // lands in panel 5, right after 未合格人数. totalsTexts must supply at least four texts in
        // caption order, because at() does not accept an index past the end.
        for (int i = 0; i < 4; ++i)
            StatusBar1->setText(2 * i + 1, texts.at(i));
    });
}

void TFormhggl::spSkinButton3Click()
{
    Msg::guard(this, [this] {
        TFormxzhgl dlg(this);
        dlg.iniClick();
        runDialog(dlg);
    });
    // The query is repeated whether the dialog was saved or cancelled. relocate comes second
    // because it has to work on the rows just re-opened.
    BitBtn3Click();
    relocate();
}

void TFormhggl::spSkinButton4Click()
{
    if (!listHasRows())
        return;
    Msg::guard(this, [this] {
        TFormxzhgl dlg(this);
        // iniClick prepares the dialog first and loadFrom fills it afterwards, so the stored
        // values are the last ones written to the fields.
        dlg.iniClick();
        db::Query *stored = storedCurrent(QStringLiteral("jx_hgtjb"));
        // This return leaves only the lambda. The list is still queried again below, so a row that
        // could not be fetched does not linger from the old result.
        if (!stored)
            return;
        dlg.loadFrom(*stored);
        runDialog(dlg);
    });
    BitBtn3Click();
    relocate();
}

void TFormhggl::spSkinButton5Click()
{
    // The inherited deleteCurrent takes the question and two callbacks. The PassRateRecords
    // function of the same name does the actual delete on dbhouse, and the second callback brings
    // rows and totals up to date.
    deleteCurrent(QStringLiteral("您确定要删除你选择的这条记录吗？"), [this] { PassRateRecords::deleteCurrent(*dbhouse); },
                  [this] { BitBtn3Click(); });
}

void TFormhggl::spSkinButton6Click()
{
    if (listHasRows())
        ExportGridToXls(DBGrid1);
}

void TFormhggl::BitBtn4Click()
{
    Msg::guard(this, [this] {
        TFormdcjlxx dlg(this);
        if (dlg.exec() == QDialog::Accepted) {
            db::Query &q = dbhouse->qdcjl;
            // The picked coach is the current row of qdcjl, so the name has to be read before the
            // query is closed below. With no rows Edit1 keeps its text.
            if (q.isOpen() && !q.isEmpty())
                Edit1->setText(q.text(QStringLiteral("jlxm")));
            Edit4->setFocus();
        }
        // Runs after a cancelled pick too, so qdcjl does not stay open. The list itself is not
        // queried here; the new name counts from the next query.
        dbhouse->qdcjl.close();
    });
}
