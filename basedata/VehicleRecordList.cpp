/*
 * Builds the query bar, buttons and grid of a vehicle list window and turns button clicks into
 * calls of the virtual methods that derived windows supply. The base decides when to open, filter,
 * edit or delete; the derived class decides which SQL and which dialog are used. All of them work
 * on the one query returned by list(), so its current row is what modify and delete act on.
 */
#include "basedata/VehicleRecordList.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/PickList.h"
#include "core/helpers/TypedText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A free function because its result is passed to the ListWindow constructor, before any member of
// this window exists.
ListWindow::Setup setup(const QString &objectName, const QString &caption, ListWindow::ListMember list)
{
    ListWindow::Setup s;
    s.list = list;
    s.objectName = objectName;
    s.title = caption;
    s.panelNames = {QStringLiteral("Panel0"), QStringLiteral("Panel1")};
    s.maximised = false;
    s.size = QSize(900, 520);
    return s;
}
} // namespace

VehicleRecordList::VehicleRecordList(const QString &objectName, const QString &caption, ListMember list,
                                     const QVector<GridColumn> &columns, const Labels &labels, QWidget *parent)
    : ListWindow(setup(objectName, caption, list), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), labels.plate);
    Edit2 = addDateEdit(QStringLiteral("Edit2"), QStringLiteral("Button2"), labels.from);
    Edit3 = addDateEdit(QStringLiteral("Edit3"), QStringLiteral("Button3"), labels.to);
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));

    QHBoxLayout *buttons = addQueryRow();
    BitBtn2 = FormKit::button(this, QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = FormKit::button(this, QStringLiteral("BitBtn3"), QStringLiteral("修改"));
    BitBtn4 = FormKit::button(this, QStringLiteral("BitBtn4"), QStringLiteral("删除"));
    BitBtn5 = FormKit::button(this, QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn6 = FormKit::button(this, QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        buttons->addWidget(b);

    // The grid shows the same query object that the handlers open and close, not a copy of its
    // rows.
    DBGrid1->setQuery(&this->list(), columns);

    connect(BitBtn1, &QPushButton::clicked, this, &VehicleRecordList::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &VehicleRecordList::newClick);
    // modifyClick and deleteClick are virtual, so a click on these buttons reaches an override in
    // a derived window.
    connect(BitBtn3, &QPushButton::clicked, this, &VehicleRecordList::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &VehicleRecordList::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &VehicleRecordList::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &VehicleRecordList::returnClick);
}

QString VehicleRecordList::rowCountText() const
{
    return StatusBar1->text(1);
}

void VehicleRecordList::refreshTotals()
{
    // Panel 1 is the second one, counted from 0; rowCountText reads the same panel.
    StatusBar1->setText(1, list().isOpen() ? QString::number(list().recordCount()) : QStringLiteral("0"));
}

void VehicleRecordList::firstShown()
{
    // Opening waits for the first show because openDefault is pure virtual and could not be
    // dispatched to the derived class from this constructor.
    openDefault();
}

void VehicleRecordList::queryClick()
{
    Msg::guard(this, [this] {
        // The list is closed and the change announced before the dates are read. A date that is
        // refused therefore leaves an empty list, not rows of the previous filter beside the new
        // filter texts.
        list().close();
        listReopened();
        // An empty date field becomes an invalid QDate, which runQuery takes as no bound; filling
        // only the first date gives an open-ended range.
        const QDate from = TypedText::fieldDateOrEmpty(this, Edit2, QStringLiteral("日期从")).value_or(QDate());
        const QDate to = TypedText::fieldDateOrEmpty(this, Edit3, QStringLiteral("到")).value_or(QDate());
        runQuery(Edit1->text(), from, to);
        listReopened();
    });
}

void VehicleRecordList::newClick()
{
    Msg::guard(this, [this] { runNewDialog(); });
}

void VehicleRecordList::modifyClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        runModifyDialog();
    });
}

void VehicleRecordList::deleteClick()
{
    // Tested first because the question below already reads the plate from the current row.
    if (!listHasRows())
        return;
    // The texts around the plate form the confirmation question. The two callbacks delete by the
    // iid of the list's current row, read when the callback runs, and reopen the list.
    deleteCurrent(QStringLiteral("您确定要删除") + list().text(QStringLiteral("cphm")) + QStringLiteral("记录吗？"),
                  [this] { removeRecord(list().value(QStringLiteral("iid")).toLongLong()); },
                  [this] { PickList::reopen(list()); });
}

void VehicleRecordList::exportClick()
{
    Msg::guard(this, [this] {
        // With no rows the click does nothing and no export starts.
        if (listHasRows())
            ExportGridToXls(DBGrid1);
    });
}

void VehicleRecordList::returnClick()
{
    close();
}
