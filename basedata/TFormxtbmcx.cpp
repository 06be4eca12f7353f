/*
 * Shows the system codes in a grid and runs search, add, delete and export on them. The grid and
 * the actions share one query, the one list() returns, so a search or a reopen changes what delete
 * and export work on. New codes are entered in a separate dialog that inserts them and refreshes
 * this window.
 */
#include "basedata/TFormxtbmcx.h"

#include "basedata/SystemCodes.h"
#include "basedata/TFormxzxtbm.h"
#include "core/DbGrid.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"
#include "core/helpers/GridExport.h"

#include <QLineEdit>
#include <QPushButton>

TFormxtbmcx::TFormxtbmcx(QWidget *parent)
    : ListWindow({&Tdbhouse::qbmcx, QStringLiteral("Formxtbmcx"), QStringLiteral("系统编码信息管理")}, parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("编码"));
    Edit2 = addSearchEdit(QStringLiteral("Edit2"), QStringLiteral("名称(助记符)"));
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("删除"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"));
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"));
    DBGrid1->setQuery(&list(), {{QStringLiteral("xtbm"), QStringLiteral("编码"), 100},
                                {QStringLiteral("bmmc"), QStringLiteral("名称"), 180},
                                {QStringLiteral("bz"), QStringLiteral("类别"), 100},
                                {QStringLiteral("pyzjh"), QStringLiteral("拼音助记符"), 120}});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormxtbmcx::searchClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxtbmcx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxtbmcx::deleteClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxtbmcx::exportClick);
    connect(BitBtn5, &QPushButton::clicked, this, &QWidget::close);
}

TFormxtbmcx::~TFormxtbmcx()
{
    // The new-code dialog falls back on this global to find the window, so it must not outlive it.
    // The comparison keeps a closing window from clearing a pointer that already belongs to
    // another one.
    if (Formxtbmcx == this)
        Formxtbmcx = nullptr;
}

void TFormxtbmcx::firstShown()
{
    SystemCodes::openAll(list());
}

void TFormxtbmcx::searchClick()
{
    Msg::guard(this, [this] {
        SystemCodes::search(list(), Edit1->text(), Edit2->text());
        listReopened();
    });
}

void TFormxtbmcx::newClick()
{
    Msg::guard(this, [this] {
        TFormxzxtbm dlg(this);
        // The dialog gets this window as parent and calls listReopened on it after each insert.
        runDialog(dlg, Relocate::None);
    });
}

void TFormxtbmcx::deleteClick()
{
    // Without a current row there is no name for the question and no iid to delete.
    if (!listHasRows())
        return;
    deleteCurrent(
        QStringLiteral("您确定要删除") + list().text(QStringLiteral("bmmc")) + QStringLiteral("记录吗？"),
        [this] { SystemCodes::remove(dbhouse->adoacccon, list().value(QStringLiteral("iid")).toLongLong()); },
        [this] { list().open(); });
}

void TFormxtbmcx::exportClick()
{
    Msg::guard(this, [this] {
        if (listHasRows())
            ExportGridToExcel(DBGrid1);
    });
}
