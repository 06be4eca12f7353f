/*
 * Lists the service types of Tdbhouse::qfwcx and lets the user search, add, modify, delete and
 * export them. The grid and the handlers share the query behind list(), so its current row is the
 * record that modify and delete act on. Search and delete reopen that query here, while new and
 * modify hand over to modal dialogs. ListWindow supplies the row checks, the delete prompt and the
 * dialog handling.
 */
#include "basedata/TFormfwlx.h"

#include "basedata/ServiceTypes.h"
#include "basedata/TFormxgfwlx.h"
#include "basedata/TFormxzfwlx.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"

#include <QLineEdit>
#include <QPushButton>

TFormfwlx::TFormfwlx(QWidget *parent)
    : ListWindow({&Tdbhouse::qfwcx, QStringLiteral("Formfwlx"), QStringLiteral("服务类型信息")}, parent)
{
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("名称(助记符)"));
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("删除"));
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("导出Excel"));
    BitBtn6 = addButton(QStringLiteral("BitBtn6"), QStringLiteral("返回"));
    // The fourth value is the visible flag, so lxbh starts hidden. The iid is no column at all;
    // modify and delete take it from the query.
    DBGrid1->setQuery(&list(), {{QStringLiteral("lxbh"), QStringLiteral("类型编码"), 80, false},
                                {QStringLiteral("lxmc"), QStringLiteral("类型名称"), 160},
                                {QStringLiteral("sfbz"), QStringLiteral("收费金额"), 90, true, true},
                                {QStringLiteral("fwbz"), QStringLiteral("服务标准"), 260},
                                {QStringLiteral("bz"), QStringLiteral("备注"), 200}});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormfwlx::searchClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormfwlx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormfwlx::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormfwlx::deleteClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormfwlx::exportClick);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

TFormfwlx::~TFormfwlx()
{
    // Guards against clearing the pointer when it already refers to another instance.
    if (Formfwlx == this)
        Formfwlx = nullptr;
}

void TFormfwlx::firstShown()
{
    ServiceTypes::openAll(list());
}

void TFormfwlx::searchClick()
{
    Msg::guard(this, [this] {
        ServiceTypes::search(list(), Edit2->text());
        listReopened();
    });
}

void TFormfwlx::newClick()
{
    Msg::guard(this, [this] {
        TFormxzfwlx dlg(this);
        runDialog(dlg, Relocate::None);
    });
}

void TFormfwlx::modifyClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        // The dialog is filled from the jx_fwlxb row that storedCurrent returns, not from the grid
        // cells; a null result ends the action before a dialog is built.
        db::Query *stored = storedCurrent(QStringLiteral("jx_fwlxb"));
        if (!stored)
            return;
        TFormxgfwlx dlg(this);
        dlg.loadFrom(*stored);
        runDialog(dlg);
    });
}

void TFormfwlx::deleteClick()
{
    if (!listHasRows())
        return;
    // The prompt text is built at once, but the iid is read when the first lambda runs, so the
    // list must still stand on the row named in the prompt. The reopening sets no SQL and runs the
    // statement the query already holds.
    deleteCurrent(
        QStringLiteral("您确定要删除") + list().text(QStringLiteral("lxmc")),
        [this] { ServiceTypes::remove(dbhouse->adoacccon, list().value(QStringLiteral("iid")).toLongLong()); },
        [this] { list().open(); });
}

void TFormfwlx::exportClick()
{
    Msg::guard(this, [this] {
        if (listHasRows())
            ExportGridToExcel(DBGrid1);
    });
}
