#include "students/TFormxyksqk.h"

#include "core/DbGrid.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "fees/FormParts.h"
#include "students/ExamWindowParts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QProgressBar>

using namespace FormParts;

TFormxyksqk::TFormxyksqk(QWidget *parent) : QWidget(parent), m_service(*dbhouse)
{
    setObjectName(QStringLiteral("Formxyksqk"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("学员考试情况查询"));
    resize(1000, 600);

    auto *panel = make<QFrame>(this, QStringLiteral("Panel1"), 10, 6, 980, 96);
    panel->setFrameShape(QFrame::StyledPanel);
    label(panel, QStringLiteral("学员姓名/拼音助记符"), 10, 10, 120);
    Edit1 = edit(panel, QStringLiteral("Edit1"), 130, 10, 100);
    label(panel, QStringLiteral("考试日期从"), 245, 10, 70);
    Edit2 = edit(panel, QStringLiteral("Edit2"), 315, 10, 90);
    BitBtn1 = DateField::makeButton(panel, QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(406, 10, 36, 22);
    label(panel, QStringLiteral("到"), 448, 10, 20);
    Edit3 = edit(panel, QStringLiteral("Edit3"), 468, 10, 90);
    TypedText::acceptDate(Edit2, true);
    TypedText::acceptDate(Edit3, true);
    BitBtn2 = DateField::makeButton(panel, QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(559, 10, 36, 22);
    label(panel, QStringLiteral("档案编号"), 605, 10, 60);
    Edit4 = edit(panel, QStringLiteral("Edit4"), 665, 10, 110);
    label(panel, QStringLiteral("教练姓名"), 10, 40, 60);
    Edit5 = edit(panel, QStringLiteral("Edit5"), 70, 40, 100);
    label(panel, QStringLiteral("科目名称"), 185, 40, 60);
    ComboBox1 = make<QComboBox>(panel, QStringLiteral("ComboBox1"), 245, 40, 90, 22);
    ComboBox1->setEditable(true); // any text may be typed
    ComboBox1->addItems({QStringLiteral("科目1"), QStringLiteral("科目2"), QStringLiteral("科目3"), QStringLiteral("科目4")});
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    spSkinButton1 = button(panel, QStringLiteral("spSkinButton1"), QStringLiteral("查询"), 350, 38, 70);
    spSkinButton3 = button(panel, QStringLiteral("spSkinButton3"), QStringLiteral("导出"), 425, 38, 70);
    spSkinButton2 = button(panel, QStringLiteral("spSkinButton2"), QStringLiteral("返回"), 500, 38, 70);
    BitBtn3 = button(panel, QStringLiteral("BitBtn3"), QStringLiteral("查询"), 0, 0, 10);
    BitBtn3->hide();
    pg1 = make<QProgressBar>(panel, QStringLiteral("pg1"), 585, 42, 385, 16);
    pg1->setRange(0, 100);
    pg1->setValue(0);
    QLabel *hint = label(panel, QStringLiteral("提示：不输入查询条件则查询所有数据"), 10, 70, 400, 18);
    hint->setStyleSheet(QStringLiteral("color: blue"));

    DBGrid1 = make<DbGrid>(this, QStringLiteral("DBGrid1"), 10, 108, 980, 460);
    DBGrid1->setQuery(&dbhouse->qtjcx, {{QStringLiteral("xyxm"), QStringLiteral("学员姓名"), 80},
                                        {QStringLiteral("dabh"), QStringLiteral("档案号"), 90},
                                        {QStringLiteral("lxdh"), QStringLiteral("联系电话"), 100},
                                        {QStringLiteral("jlxm"), QStringLiteral("教练姓名(科目二)"), 110},
                                        {QStringLiteral("jlxm3"), QStringLiteral("教练姓名(科目三)"), 110},
                                        {QStringLiteral("kmmc"), QStringLiteral("科目名称"), 70},
                                        {QStringLiteral("ksrq"), QStringLiteral("考试日期"), 90},
                                        {QStringLiteral("ksjg"), QStringLiteral("考试结果"), 70}});
    sb1 = make<QStatusBar>(this, QStringLiteral("sb1"), 0, 574, 1000, 22);
    panels = FormParts::panels(sb1, {QStringLiteral("总记录数："), QString(), QStringLiteral("合格记录数："), QString(),
                                     QStringLiteral("不合格记录数："), QString(), QStringLiteral("通过率："), QString()});

    DateField::attach(Edit2, BitBtn1, DateField::ShowOnEnter, Edit3);
    DateField::attach(Edit3, BitBtn2);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxyksqk::queryClick);
    connect(spSkinButton1, &QPushButton::clicked, BitBtn3, &QPushButton::click);
    connect(spSkinButton3, &QPushButton::clicked, this, &TFormxyksqk::exportClick);
    connect(spSkinButton2, &QPushButton::clicked, this, &QWidget::close);
}

void TFormxyksqk::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    const QDate today = QDate::currentDate();
    Edit2->setText(DateText(today.addDays(-30)));
    Edit3->setText(DateText(today));
}

void TFormxyksqk::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted() && dbhouse) {
        dbhouse->qtjcx.close();
        DBGrid1->refresh();
    }
}

void TFormxyksqk::queryClick()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateTimeOrEmpty(this, Edit2, QStringLiteral("考试日期从"));
        TypedText::fieldDateTimeOrEmpty(this, Edit3, QStringLiteral("到"));
        const ExamResultsFilter f{Edit1->text(), Edit2->text(), Edit3->text(),
                                  Edit4->text(), Edit5->text(), ComboBox1->currentText()};
        const ExamResultsCounts c = m_service.run(f, CurrentOperatorCode, FormKit::progressOf(pg1));
        panels[1]->setText(QString::number(c.total));
        panels[3]->setText(QString::number(c.passed));
        panels[5]->setText(QString::number(c.failed));
        // nothing counted has no rate, never the last query's
        panels[7]->setText(c.total != 0 ? ExamResultsService::passRateText(c.passed, c.total) : QString());
    });
    DBGrid1->refresh();
}

void TFormxyksqk::exportClick()
{
    db::Query &q = dbhouse->qtjcx;
    if (q.isOpen() && !q.isEmpty())
        ExportGridToXls(DBGrid1);
}
