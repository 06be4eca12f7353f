#include "basedata/TFormjlcx.h"

#include "basedata/Coaches.h"
#include "core/SelectedRowId.h"
#include "basedata/TFormxgjl.h"
#include "basedata/TFormxzjl.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/TypedText.h"
#include "core/Tdbhouse.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/PickList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFormjlcx::TFormjlcx(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formjlcx"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("教练信息管理"));
    resize(1000, 600);

    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    SpeedButton1 = DateField::makeButton(this, QStringLiteral("SpeedButton1"));
    SpeedButton2 = DateField::makeButton(this, QStringLiteral("SpeedButton2"));
    DateField::attach(Edit2, SpeedButton1);
    DateField::attach(Edit3, SpeedButton2);
    BitBtn1 = button("BitBtn1", QStringLiteral("查询"));
    BitBtn2 = button("BitBtn2", QStringLiteral("新增"));
    BitBtn3 = button("BitBtn3", QStringLiteral("修改"));
    BitBtn4 = button("BitBtn4", QStringLiteral("导出Excel"));
    BitBtn5 = button("BitBtn5", QStringLiteral("返回"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("教练姓名："), this));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(QStringLiteral("上岗日期从"), this));
    bar->addWidget(Edit2);
    bar->addWidget(SpeedButton1);
    bar->addWidget(new QLabel(QStringLiteral("到"), this));
    bar->addWidget(Edit3);
    bar->addWidget(SpeedButton2);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4, BitBtn5})
        bar->addWidget(b);
    bar->addStretch(1);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    auto col = [](const char *field, const char *title, bool visible = true) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 0, visible};
    };
    DBGrid1->setQuery(&dbhouse->qjlcx,
                      {col("jlbh", "教练编号"), col("Jlxm", "教练姓名"), col("Xb", "性别"), col("Csrq", "出生日期"),
                       col("Sgrq", "上岗日期"), col("Jg", "籍贯"), col("Mz", "民族"), col("Zzzt", "在职状态"),
                       col("Jzlx", "驾照类型"), col("Jzbh", "驾照编号"), col("Sfzh", "身份证号"), col("Zw", "职务"),
                       col("Zc", "职称"), col("Lxdh", "联系电话"), col("Cphm", "车牌号码"), col("Zsaddr", "住所地址"),
                       col("Lxdz", "联系地址"), col("bz", "备注"), col("Sfjl", "教练否"), col("jlzh", "教练证号"),
                       col("wgjl", "违规记录", false)});

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(QStringLiteral("记录数："), status);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(status);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    status->addWidget(StatusPanel0);
    status->addWidget(StatusPanel1, 1);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(DBGrid1, 1);
    lay->addWidget(status);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormjlcx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormjlcx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormjlcx::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormjlcx::exportClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormjlcx::returnClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &TFormjlcx::gridClick);
}

TFormjlcx::~TFormjlcx()
{
    if (Formjlcx == this)
        Formjlcx = nullptr;
    if (dbhouse)
        dbhouse->qjlcx.close();
}

void TFormjlcx::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    Msg::guard(this, [this] {
        Coaches::openAll(dbhouse->qjlcx);
        DBGrid1->refresh();
        showCount();
    });
}

void TFormjlcx::showCount()
{
    db::Query &q = dbhouse->qjlcx;
    StatusPanel1->setText(QString::number(q.isOpen() ? q.recordCount() : 0));
}

void TFormjlcx::queryClick()
{
    Msg::guard(this, [this] {
        const QString bad = Coaches::search(dbhouse->qjlcx, Edit1->text(), Edit2->text(), Edit3->text());
        if (!bad.isEmpty())
            Msg::fail(this, bad);
        DBGrid1->refresh();
        showCount();
    });
}

void TFormjlcx::gridClick()
{
    db::Query &q = dbhouse->qjlcx;
    if (!PickList::hasRows(q))
        return;
    SelectedRowId = q.value(QStringLiteral("iid")).toLongLong();
}

void TFormjlcx::newClick()
{
    Msg::guard(this, [this] {
        TFormxzjl dlg(this);
        dlg.listReopened = [this] { DBGrid1->refresh(); };
        dlg.exec();
    });
}

void TFormjlcx::modifyClick()
{
    Msg::guard(this, [this] {
        db::Query &q = dbhouse->qjlcx;
        if (!PickList::hasRows(q))
            return;
        {
            TFormxgjl dlg(this);
            dlg.listReopened = [this] { DBGrid1->refresh(); };
            dlg.prepareFrom(q);
            dlg.exec();
        }
        // back to the row last clicked, whichever row was edited
        DBGrid1->refresh();
        DBGrid1->locate(QStringLiteral("iid"), QString::number(SelectedRowId));
    });
}

void TFormjlcx::exportClick()
{
    if (!PickList::hasRows(dbhouse->qjlcx))
        return;
    ExportGridToXls(DBGrid1);
}

void TFormjlcx::returnClick()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}
