#include "basedata/VehicleRecordList.h"

#include "core/SelectedRowId.h"
#include "core/FormKit.h"
#include "core/helpers/TypedText.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/helpers/DateField.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/PickList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

VehicleRecordList::VehicleRecordList(const QString &objectName, const QString &caption, db::Query &list,
                                     const QVector<GridColumn> &columns, const Labels &labels, QWidget *parent)
    : QWidget(parent), m_list(list)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 520);

    using namespace FormKit;
    auto *lay = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Edit1 = edit(this, QStringLiteral("Edit1"));
    Edit2 = edit(this, QStringLiteral("Edit2"));
    Edit3 = edit(this, QStringLiteral("Edit3"));
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    QPushButton *pick2 = DateField::makeButton(this, QStringLiteral("Button2"));
    QPushButton *pick3 = DateField::makeButton(this, QStringLiteral("Button3"));
    DateField::attach(Edit2, pick2);
    DateField::attach(Edit3, pick3);
    bar->addWidget(new QLabel(labels.plate, this));
    bar->addWidget(Edit1);
    bar->addWidget(new QLabel(labels.from, this));
    bar->addWidget(Edit2);
    bar->addWidget(pick2);
    bar->addWidget(new QLabel(labels.to, this));
    bar->addWidget(Edit3);
    bar->addWidget(pick3);
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    bar->addWidget(BitBtn1);
    bar->addStretch(1);
    lay->addLayout(bar);

    auto *buttons = new QHBoxLayout;
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = button(this, QStringLiteral("BitBtn3"), QStringLiteral("修改"));
    BitBtn4 = button(this, QStringLiteral("BitBtn4"), QStringLiteral("删除"));
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn6 = button(this, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        buttons->addWidget(b);
    buttons->addStretch(1);
    lay->addLayout(buttons);

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(&list, columns);
    lay->addWidget(DBGrid1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(new QLabel(QStringLiteral("记录数："), StatusBar1));
    m_count = new QLabel(StatusBar1);
    m_count->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(m_count, 1);
    lay->addWidget(StatusBar1);

    connect(BitBtn1, &QPushButton::clicked, this, &VehicleRecordList::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &VehicleRecordList::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &VehicleRecordList::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &VehicleRecordList::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &VehicleRecordList::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &VehicleRecordList::returnClick);
    connect(DBGrid1, &QAbstractItemView::clicked, this, &VehicleRecordList::gridClick);
}

VehicleRecordList::~VehicleRecordList()
{
    if (!m_closed)
        m_list.close();
}

void VehicleRecordList::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // the window is freed later; by then the next window may own the list
    m_closed = true;
    m_list.close();
}

QString VehicleRecordList::rowCountText() const
{
    return m_count->text();
}

void VehicleRecordList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    move(1, 1);
    Msg::guard(this, [this] {
        openDefault();
        listChanged();
    });
}

bool VehicleRecordList::listHasRows() const
{
    return PickList::hasRows(m_list);
}

void VehicleRecordList::listChanged()
{
    DBGrid1->refresh();
    m_count->setText(m_list.isOpen() ? QString::number(m_list.recordCount()) : QStringLiteral("0"));
}

void VehicleRecordList::relocateSelectedRow()
{
    DBGrid1->locate(QStringLiteral("iid"), SelectedRowId);
}

void VehicleRecordList::queryClick()
{
    Msg::guard(this, [this] {
        m_list.close();
        listChanged();
        const QDate from = TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("日期从")).value_or(QDate());
        const QDate to = TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到")).value_or(QDate());
        runQuery(Edit1->text(), from, to);
        listChanged();
    });
}

void VehicleRecordList::newClick()
{
    Msg::guard(this, [this] {
        runNewDialog();
        listChanged();
    });
}

void VehicleRecordList::modifyClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        runModifyDialog();
        listChanged();
        relocateSelectedRow();
    });
}

void VehicleRecordList::deleteClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        Msg::confirmDestructiveOrAbort(this, QStringLiteral("您确定要删除") + m_list.text(QStringLiteral("cphm")) +
                                      QStringLiteral("记录吗？"));
        removeRecord(m_list.value(QStringLiteral("iid")).toLongLong());
        PickList::reopen(m_list);
        listChanged();
    });
}

void VehicleRecordList::exportClick()
{
    Msg::guard(this, [this] {
        if (listHasRows())
            ExportGridToXls(DBGrid1);
    });
}

void VehicleRecordList::returnClick()
{
    close();
}

void VehicleRecordList::gridClick()
{
    if (!listHasRows() || m_list.recNo() < 0)
        return;
    SelectedRowId = m_list.value(QStringLiteral("iid")).toLongLong();
}
