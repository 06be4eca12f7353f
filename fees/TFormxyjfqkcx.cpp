/*
 * Lists the students with their fees, narrowed by a search text and by whether they have paid up,
 * and shows five sums in the status bar. queryClick turns the radio buttons into one filter value,
 * and a single call to m_query.open opens the list and returns the sums for it. The sums reach
 * their panels by position alone, so the captions in panelTexts and the values in queryClick must
 * keep the same order.
 */
#include "fees/TFormxyjfqkcx.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Each caption is followed by an empty text for its value: caption i is at index 2 * i and its
// value at 2 * i + 1, ten panels in all.
QStringList panelTexts()
{
    QStringList texts;
    for (const char *caption : {"学费合计", "已付款金额合计", "欠款金额合计", "补考费合计", "其它金额合计"})
        texts << QString::fromUtf8(caption) << QString();
    return texts;
}

QStringList panelNames()
{
    QStringList names;
    // The bound is twice the number of captions in panelTexts; a sixth sum would need 12 here.
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("StatusPanel%1").arg(i);
    return names;
}

} // namespace

TFormxyjfqkcx::TFormxyjfqkcx(QWidget *parent)
    : ListWindow({.list = &Tdbhouse::qjfqk,
                  .objectName = QStringLiteral("Formxyjfqkcx"),
                  .title = QStringLiteral("学员缴费情况查询"),
                  .panels = panelTexts(),
                  .panelNames = panelNames(),
                  // the five sums come from the query itself
                  .countPanel = -1,
                  .maximised = false,
                  .queryGroup = QStringLiteral("查询条件"),
                  .size = QSize(1000, 600)},
                 parent),
      m_query(*dbhouse)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("学员姓名身份证号或电话"), 18);
    RadioButton1 = FormKit::radio(this, QStringLiteral("RadioButton1"), QStringLiteral("所有"));
    RadioButton2 = FormKit::radio(this, QStringLiteral("RadioButton2"), QStringLiteral("已付清"));
    RadioButton3 = FormKit::radio(this, QStringLiteral("RadioButton3"), QStringLiteral("未付清"));
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        addToBar(r);
    // Gives the first query a defined choice, all students, before the user has touched the
    // buttons.
    RadioButton1->setChecked(true);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("导出Excel"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("返回"));
    QLabel *hint = FormKit::label(this, QStringLiteral("提示：请先点查询按钮！"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    addToBar(hint);

    auto col = [](const char *field, const char *title, int width) {
        // Built at the first call and reused for the other columns. A field named here gets the
        // last GridColumn flag: xfje gets true, dabh false. A new amount column has to be added to
        // this list as well.
        static const QStringList amounts = {"xfje", "yfkje", "qkje", "bkje", "qtje"};
        const QString name = QString::fromLatin1(field);
        return GridColumn{name, QString::fromUtf8(title), width, true, amounts.contains(name)};
    };
    DBGrid1->setQuery(&list(),
                      {col("dabh", "档案编号", 80), col("xyxm", "学员姓名", 80), col("bkcx", "报考车型", 60),
                       col("xb", "性别", 40), col("sfzh", "身份证号", 150), col("lxdh", "联系电话", 100),
                       col("gddh", "固定电话", 100), col("jlxm", "教练姓名(科目二)", 100), col("bmrq", "报名日期", 90),
                       col("xfje", "学费金额", 70), col("yfkje", "已付款金额", 80), col("qkje", "欠款金额", 70),
                       col("bkje", "补考费用", 70), col("qtje", "其它金额", 70), col("sflq", "领取否", 50),
                       col("lqr", "领取人", 60), col("bzsm", "备注", 120)});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxyjfqkcx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxyjfqkcx::exportClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
}

TFormxyjfqkcx::~TFormxyjfqkcx()
{
    if (Formxyjfqkcx == this)
        Formxyjfqkcx = nullptr;
}

void TFormxyjfqkcx::queryClick()
{
    Msg::guard(this, [this] {
        // All is the fallback, so it also covers the case that no button is checked.
        const auto paid = RadioButton2->isChecked()   ? PaymentStatusQuery::Paid::PaidUp
                          : RadioButton3->isChecked() ? PaymentStatusQuery::Paid::Owing
                                                      : PaymentStatusQuery::Paid::All;
        const PaymentStatusQuery::Sums s = m_query.open(Edit1->text(), paid);
        // The order follows the captions of panelTexts. For i = 2, s.owed goes to panel 5, right
        // after 欠款金额合计 in panel 4.
        const double values[5] = {s.tuition, s.paid, s.owed, s.retake, s.other};
        for (int i = 0; i < 5; ++i)
            StatusBar1->setAmount(2 * i + 1, values[i]);
    });
    // Runs after a failed query too, so the grid follows the state the list was left in, while the
    // sums keep their earlier values if open itself failed.
    DBGrid1->refresh();
}

void TFormxyjfqkcx::exportClick()
{
    if (listHasRows())
        ExportGridToXls(DBGrid1);
}
