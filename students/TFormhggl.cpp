#include "students/TFormhggl.h"

#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/DateText.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/TFormdcjlxx.h"
#include "students/ListWindowParts.h"
#include "students/PassRateRecords.h"
#include "students/TFormxzhgl.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>

using namespace ListWindowParts;

TFormhggl::TFormhggl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formhggl"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("合格率管理"));

    Edit1 = edit(this, "Edit1");
    Edit2 = edit(this, "Edit2");
    Edit3 = edit(this, "Edit3");
    Edit4 = edit(this, "Edit4");
    BitBtn4 = button(this, "BitBtn4", QStringLiteral("选择"));
    BitBtn1 = dateButton(this, "BitBtn1");
    BitBtn2 = dateButton(this, "BitBtn2");
    DateField::attach(Edit2, BitBtn1, DateField::ShowOnEnter, Edit3);
    DateField::attach(Edit3, BitBtn2);
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    spSkinButton1 = button(this, "spSkinButton1", QStringLiteral("查询"));
    spSkinButton3 = button(this, "spSkinButton3", QStringLiteral("新增"));
    spSkinButton4 = button(this, "spSkinButton4", QStringLiteral("修改"));
    spSkinButton5 = button(this, "spSkinButton5", QStringLiteral("删除"));
    spSkinButton6 = button(this, "spSkinButton6", QStringLiteral("导出Excel"));
    spSkinButton2 = button(this, "spSkinButton2", QStringLiteral("返回"));
    BitBtn3 = button(this, "BitBtn3", QStringLiteral("合格率管理"));
    BitBtn3->hide();

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("教练名称"), this), 0, 0);
    bar->addWidget(Edit1, 0, 1);
    bar->addWidget(BitBtn4, 0, 2);
    bar->addWidget(new QLabel(QStringLiteral("登记日期从"), this), 0, 3);
    bar->addWidget(Edit2, 0, 4);
    bar->addWidget(BitBtn1, 0, 5);
    bar->addWidget(new QLabel(QStringLiteral("到"), this), 0, 6);
    bar->addWidget(Edit3, 0, 7);
    bar->addWidget(BitBtn2, 0, 8);
    bar->addWidget(new QLabel(QStringLiteral("科目名称"), this), 1, 0);
    bar->addWidget(Edit4, 1, 1);
    bar->addWidget(new QLabel(QStringLiteral("驾校名称"), this), 1, 3);
    bar->addWidget(ComboBox1, 1, 4);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {spSkinButton1, spSkinButton3, spSkinButton4, spSkinButton5, spSkinButton6, spSkinButton2})
        buttons->addWidget(b);
    buttons->addStretch();

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&dbhouse->qhgtj, {{QStringLiteral("jlxm"), QStringLiteral("教练姓名")},
                                        {QStringLiteral("kmmc"), QStringLiteral("科目名称")},
                                        {QStringLiteral("zrs"), QStringLiteral("总人数")},
                                        {QStringLiteral("hgrs"), QStringLiteral("合格人数")},
                                        {QStringLiteral("whgrs"), QStringLiteral("未合格人数")},
                                        {QStringLiteral("hgl"), QStringLiteral("合格率")},
                                        {QStringLiteral("drq"), QStringLiteral("登录日期")},
                                        {QStringLiteral("fdmc"), QStringLiteral("驾校名称")}});
    QStatusBar *status =
        statusBar(this,
                  {QStringLiteral("总人数"), QString(), QStringLiteral("合格人数"), QString(),
                   QStringLiteral("未合格人数"), QString(), QStringLiteral("总合格率"), QString()},
                  &panels);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addLayout(buttons);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(status);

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
    if (Formhggl == this)
        Formhggl = nullptr;
    if (dbhouse) {
        dbhouse->qhgtj.close();
        DBGrid1->refresh();
    }
}

void TFormhggl::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    MaximiseInFrame(this);
    Msg::guard(this, [this] {
        const QDate today = QDate::currentDate();
        Edit2->setText(DateText(today.addDays(-180)));
        Edit3->setText(DateText(today));
        ComboBox1->clear();
        ComboBox1->addItem(QStringLiteral("所有"));
        ComboBox1->addItems(PassRateRecords::branches(dbhouse->qcx));
        ComboBox1->setCurrentIndex(0);
    });
    BitBtn3Click();
}

void TFormhggl::BitBtn3Click()
{
    Msg::guard(this, [this] {
        TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("登记日期从"));
        TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到"));
        const PassRateRecords::Totals t = PassRateRecords::openList(
            *dbhouse, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), ComboBox1->currentText()});
        DBGrid1->refresh();
        const QStringList texts = PassRateRecords::totalsTexts(t);
        for (int i = 0; i < 4; ++i)
            panels[2 * i + 1]->setText(texts.at(i));
    });
}

void TFormhggl::spSkinButton3Click()
{
    Msg::guard(this, [this] {
        auto dlg = std::make_unique<TFormxzhgl>(this);
        dlg->iniClick();
        dlg->exec();
    });
    BitBtn3Click();
}

void TFormhggl::spSkinButton4Click()
{
    db::Query &list = dbhouse->qhgtj;
    if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
        return;
    Msg::guard(this, [this, &list] {
        auto dlg = std::make_unique<TFormxzhgl>(this);
        dlg->iniClick();
        dlg->loadFrom(list);
        dlg->exec();
    });
    BitBtn3Click();
}

void TFormhggl::spSkinButton5Click()
{
    Msg::guard(this, [this] {
        db::Query &list = dbhouse->qhgtj;
        if (!list.isOpen() || list.isEmpty() || list.recNo() < 0)
            return;
        Msg::confirmOrAbort(this, QStringLiteral("您确定要删除你选择的这条记录吗？"));
        PassRateRecords::deleteCurrent(*dbhouse);
        BitBtn3Click();
    });
}

void TFormhggl::spSkinButton6Click()
{
    db::Query &list = dbhouse->qhgtj;
    if (!list.isOpen() || list.isEmpty())
        return;
    ExportGridToXls(DBGrid1);
}

void TFormhggl::BitBtn4Click()
{
    Msg::guard(this, [this] {
        TFormdcjlxx dlg(this);
        if (dlg.exec() == QDialog::Accepted) {
            db::Query &q = dbhouse->qdcjl;
            if (q.isOpen() && !q.isEmpty())
                Edit1->setText(q.text(QStringLiteral("jlxm")));
            Edit4->setFocus();
        }
        dbhouse->qdcjl.close();
    });
}
