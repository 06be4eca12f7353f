/*
 * Shows the coach register of Tdbhouse::qjlcx with a search by name and start date, dialogs for
 * new and modified coaches, and an export of the grid. The setup function describes the window to
 * ListWindow, and the constructor then adds the search bar, buttons and columns. Queries go
 * through Coaches, which works on the same query the grid displays. The dialogs report a reopened
 * list through a callback, so that this window can follow.
 */
#include "basedata/TFormjlcx.h"

#include "basedata/Coaches.h"
#include "basedata/TFormxgjl.h"
#include "basedata/TFormxzjl.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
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

namespace {
ListWindow::Setup setup()
{
    ListWindow::Setup s;
    s.list = &Tdbhouse::qjlcx;
    s.objectName = QStringLiteral("Formjlcx");
    s.title = QStringLiteral("教练信息管理");
    // Two names make two panels; the constructor fetches them by index 0 and 1.
    s.panelNames = {QStringLiteral("StatusPanel0"), QStringLiteral("StatusPanel1")};
    // The window opens at the fixed size below instead of filling the working area.
    s.maximised = false;
    s.size = QSize(1000, 600);
    return s;
}
} // namespace

TFormjlcx::TFormjlcx(QWidget *parent) : ListWindow(setup(), parent)
{
    Edit1 = addSearchEdit(QStringLiteral("Edit1"), QStringLiteral("教练姓名："));
    Edit2 = addDateEdit(QStringLiteral("Edit2"), QStringLiteral("SpeedButton1"), QStringLiteral("上岗日期从"));
    Edit3 = addDateEdit(QStringLiteral("Edit3"), QStringLiteral("SpeedButton2"), QStringLiteral("到"));
    TypedText::acceptDate(Edit2);
    TypedText::acceptDate(Edit3);
    // addDateEdit returns just the edit, so its button is looked up by object name. The name must
    // match the one passed above, or findChild yields null.
    SpeedButton1 = findChild<QPushButton *>(QStringLiteral("SpeedButton1"));
    SpeedButton2 = findChild<QPushButton *>(QStringLiteral("SpeedButton2"));
    BitBtn1 = addButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    BitBtn2 = addButton(QStringLiteral("BitBtn2"), QStringLiteral("新增"));
    BitBtn3 = addButton(QStringLiteral("BitBtn3"), QStringLiteral("修改"));
    BitBtn4 = addButton(QStringLiteral("BitBtn4"), QStringLiteral("导出Excel"));
    BitBtn5 = addButton(QStringLiteral("BitBtn5"), QStringLiteral("返回"));
    StatusPanel0 = StatusBar1->panel(0);
    StatusPanel1 = StatusBar1->panel(1);

    // Field names are plain Latin-1, but the titles are Chinese and need fromUtf8. The width is 0
    // for all columns, and visible defaults to true, so only wgjl at the end starts hidden.
    auto col = [](const char *field, const char *title, bool visible = true) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), 0, visible};
    };
    DBGrid1->setQuery(&list(),
                      {col("jlbh", "教练编号"), col("Jlxm", "教练姓名"), col("Xb", "性别"), col("Csrq", "出生日期"),
                       col("Sgrq", "上岗日期"), col("Jg", "籍贯"), col("Mz", "民族"), col("Zzzt", "在职状态"),
                       col("Jzlx", "驾照类型"), col("Jzbh", "驾照编号"), col("Sfzh", "身份证号"), col("Zw", "职务"),
                       col("Zc", "职称"), col("Lxdh", "联系电话"), col("Cphm", "车牌号码"), col("Zsaddr", "住所地址"),
                       col("Lxdz", "联系地址"), col("bz", "备注"), col("Sfjl", "教练否"), col("jlzh", "教练证号"),
                       col("wgjl", "违规记录", false)});

    connect(BitBtn1, &QPushButton::clicked, this, &TFormjlcx::queryClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormjlcx::newClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormjlcx::modifyClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormjlcx::exportClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormjlcx::returnClick);
}

TFormjlcx::~TFormjlcx()
{
    if (Formjlcx == this)
        Formjlcx = nullptr;
}

void TFormjlcx::firstShown()
{
    Coaches::openAll(list());
}

void TFormjlcx::queryClick()
{
    Msg::guard(this, [this] {
        // The dates are passed as typed, and Coaches::search answers with an error text, empty
        // when the search ran. Msg::fail has to leave the lambda, otherwise listReopened would
        // follow a rejected search.
        const QString bad = Coaches::search(list(), Edit1->text(), Edit2->text(), Edit3->text());
        if (!bad.isEmpty())
            Msg::fail(this, bad);
        listReopened();
    });
}

void TFormjlcx::newClick()
{
    Msg::guard(this, [this] {
        TFormxzjl dlg(this);
        // The callback must be set before the dialog runs, since it is used while the dialog is
        // still open.
        dlg.listReopened = [this] { listReopened(); };
        runDialog(dlg, Relocate::None);
    });
}

void TFormjlcx::modifyClick()
{
    Msg::guard(this, [this] {
        if (!listHasRows())
            return;
        // Works on the jx_jlb row that storedCurrent supplies; with none there is nothing to edit
        // and the action ends quietly.
        db::Query *stored = storedCurrent(QStringLiteral("jx_jlb"));
        if (!stored)
            return;
        TFormxgjl dlg(this);
        dlg.listReopened = [this] { listReopened(); };
        // Must come before runDialog: it loads the fields and photo and remembers the iid that
        // saving writes to.
        dlg.prepareFrom(*stored);
        runDialog(dlg);
    });
}

void TFormjlcx::exportClick()
{
    // qjlcx is the query set up as this window's list, so this tests the rows on show; an empty
    // list exports nothing.
    if (!PickList::hasRows(dbhouse->qjlcx))
        return;
    ExportGridToXls(DBGrid1);
}

void TFormjlcx::returnClick()
{
    close();
}
