/*
 * Maps the names of the main window's menu items and tool buttons to the actions behind them.
 * Dispatch() is the way in: it finds the table entry, demands a login, checks the entry's right
 * against the state of a menu item, and runs the action under Msg::guard. Rights are not stored
 * here; a disabled menu item stands for a right not held. Formmainjx may be null, so the functions
 * that call into it test it first. PrepareReceiptList() stands apart and just fills a list query.
 */
#include "core/MainDispatch.h"

#include "basedata/TFormbxcx.h"
#include "basedata/TFormclcx.h"
#include "basedata/TFormdqts.h"
#include "basedata/TFormdyzl.h"
#include "basedata/TFormftgl.h"
#include "basedata/TFormfwlx.h"
#include "basedata/TFormjlcx.h"
#include "basedata/TFormnjcx.h"
#include "basedata/TFormwbcx.h"
#include "basedata/TFormxtbmcx.h"
#include "basedata/TFormxxcx.h"
#include "core/AppPaths.h"
#include "core/ChildWindows.h"
#include "core/LoginState.h"
#include "core/MenuRights.h"
#include "core/Msg.h"
#include "core/TFormcsh.h"
#include "core/TFormmainjx.h"
#include "core/TFormxtbf.h"
#include "core/Tdbhouse.h"
#include "core/Tuserfm.h"
#include "core/Tyhsqglfm.h"
#include "core/helpers/TFormdwmcsz.h"
#include "core/helpers/TFormzxbz.h"
#include "fees/FeeQueries.h"
#include "basedata/TFormbjgl.h"
#include "basedata/TFormfymcgl.h"
#include "students/TFormhggl.h"
#include "students/TFormxyhzcx.h"
#include "students/TFormxyzlsl.h"
#include "students/TFormxyzlx.h"
#include "fees/TFormfycx.h"
#include "fees/TFormfyzcgl.h"
#include "fees/TFormkhqkcx.h"
#include "fees/TFormqcjegl.h"
#include "fees/TFormqktj.h"
#include "fees/TFormxyjfqkcx.h"
#include "fees/TFormxysfgl.h"
#include "students/TFormlnts.h"
#include "students/TFormtxgl.h"
#include "students/TFormxycscx.h"
#include "students/TFormxyksqk.h"
#include "students/TFormxytkglcx.h"
#include "students/TFormyycx.h"
#include "students/TFormyycx2.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
// Reuses the menu item's action instead of repeating it, so the button obeys the item's own
// enabled state; these entries therefore carry no right of their own.
void clickMenuItem(const char *name)
{
    // trigger() does nothing on a disabled item: no right, no window, no message
    if (Formmainjx)
        if (QAction *a = Formmainjx->menuItem(QString::fromLatin1(name)))
            a->trigger();
}

void openHelpFolder()
{
    const QString folder = AppPaths::programFile(QStringLiteral("帮助说明"));
    // Checked first to tell a missing folder from one the desktop cannot open; a plain file of
    // that name also counts as missing.
    if (!QFileInfo(folder).isDir())
        Msg::show(Formmainjx, QStringLiteral("找不到帮助文件夹：") + QDir::toNativeSeparators(folder));
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        Msg::show(Formmainjx, QStringLiteral("不能打开帮助文件夹：") + QDir::toNativeSeparators(folder));
}

void openBookingWindow() { OpenChildWindow(Formyycx); }
void openRetakeBookingWindow() { OpenChildWindow(Formyycx2); }
// Shared by the menu item s_fpjl and a tool button; the button's entry names s_fpjl as its right,
// the menu item's entry names none.
void openExamResultsWindow() { OpenChildWindow(Formxyksqk); }
void openAttemptCountWindow() { OpenChildWindow(Formxycscx); }

// A named function, not a lambda, because Dispatch() compares its address to let this one action
// run before login.
void exitProgram()
{
    if (Formmainjx)
        Formmainjx->close();
}
} // namespace

const QVector<DispatchEntry> &MainDispatchTable()
{
    // Each row holds a name, the menu item whose enabled state is the right (nullptr: no check)
    // and the action. The static table is built on the first call and then kept, so pointers to
    // its entries stay valid. s_nsjl and s_njjl open the same window and differ in the
    // InspectionMode they set.
    static const QVector<DispatchEntry> table = {
        // 基础数据管理
        {"s_xtbmsz", "s_xtbmsz", [] { OpenChildWindow(Formxtbmcx); }},
        {"s_fwlxsz", "s_fwlxsz", [] { OpenChildWindow(Formfwlx); }},
        {"s_xxcx", "s_xxcx", [] { OpenChildWindow(Formxxcx); }},
        {"s_jldj", "s_jldj", [] { OpenChildWindow(Formjlcx); }},
        {"s_clxxsz", "s_clxxsz", [] { OpenChildWindow(Formclcx); }},
        {"N19", nullptr, [] { OpenChildWindow(Formbjgl); }},
        {"N22", nullptr, [] { OpenChildWindow(Formfymcgl); }},
        {"s_dyjz", "s_dyjz", [] { ShowModalDialog<TFormdyzl>(); }},
        // 日常处理
        {"s_xydj", "s_xydj", [] { OpenChildWindow(Formxyzlx); }},
        {"s_zlsl", nullptr, [] { OpenChildWindow(Formxyzlsl); }},
        {"N20", nullptr, openBookingWindow},
        {"N101", nullptr, openRetakeBookingWindow},
        {"s_fpjl", nullptr, openExamResultsWindow},
        {"s_tkgl", "s_tkgl", [] { OpenChildWindow(Formxytkglcx); }},
        {"s_nsjl", nullptr, [] { OpenChildWindow(Formnjcx, [] { InspectionMode = false; }); }},
        {"s_njjl", nullptr, [] { OpenChildWindow(Formnjcx, [] { InspectionMode = true; }); }},
        {"s_bxjl", nullptr, [] { OpenChildWindow(Formbxcx); }},
        {"s_wxjl", nullptr, [] { OpenChildWindow(Formwbcx); }},
        {"s_dqts", nullptr, [] { OpenChildWindow(Formdqts); }},
        {"N11", nullptr, [] { OpenChildWindow(Formkhqkcx); }},
        {"N12", nullptr, [] { OpenChildWindow(Formqktj); }},
        {"N15", nullptr, [] { OpenChildWindow(Formhggl); }},
        {"N24", nullptr, [] { OpenChildWindow(Formtxgl); }},
        // 费用管理
        {"N18", nullptr, [] { OpenChildWindow(Formqcjegl); }},
        {"N13", nullptr, [] {
             // The receipt window is opened only once the child windows have been closed; if
             // CloseChildForms() returns false, nothing more happens.
             if (CloseChildForms())
                 OpenFeeReceiptWindow(ChildWindows::owner());
         }},
        {"s_fylr", nullptr, [] { OpenChildWindow(Formfyzcgl); }},
        {"s_fycxtj", nullptr, [] { OpenChildWindow(Formfycx); }},
        {"N17", nullptr, [] { OpenChildWindow(Formxyjfqkcx); }},
        // 查询统计报表管理
        {"s_xyzlhzcx", nullptr, [] { OpenChildWindow(Formxyhzcx); }},
        // 系统维护
        {"s_czygl", nullptr, [] { OpenChildWindow(userfm); }},
        {"s_sqgl", nullptr, [] { OpenChildWindow(yhsqglfm); }},
        {"s_sjbf", nullptr, [] { OpenChildWindow(Formxtbf); }},
        {"s_csh", nullptr, [] { OpenChildWindow(Formcsh); }},
        // 帮助
        {"N9", nullptr, openHelpFolder},
        {"N4", nullptr, [] { OpenChildWindow(Formzxbz); }},
        {"N6", nullptr, [] { ShowModalDialog<TFormdwmcsz>(); }},
        // 退出管理
        {"s_tc", nullptr, exitProgram},
        // tool buttons
        {"spSkinSpeedButton1", "s_jldj", OpenCoachGallery},
        {"spSkinSpeedButton4", nullptr, [] { clickMenuItem("s_xydj"); }},
        {"spSkinSpeedButton2", nullptr, [] { clickMenuItem("s_fycxtj"); }},
        {"spSkinSpeedButton6", "s_fpjl", openExamResultsWindow},
        {"spSkinSpeedButton7", "s_fpjl", openAttemptCountWindow},
        {"spSkinSpeedButton8", "s_dyjz", [] { ShowModalDialog<TFormdyzl>(); }},
        // the reminder pop-up's click runs this entry too
        {"spSkinSpeedButton12", "s_xydj", OpenExpiryReminderWindow},
        {"spSkinSpeedButton5", "N6", [] { ShowModalDialog<TFormdwmcsz>(); }},
        {"spSkinSpeedButton3", "s_zlsl", [] { OpenChildWindow(Formxyzlsl); }},
        {"BitBtn1", nullptr, [] { OpenChildWindow(Formxyzlx); }},
    };
    return table;
}

const DispatchEntry *FindDispatchEntry(const QString &name)
{
    // An exact, case-sensitive match; the first entry of that name wins, so a second one would
    // never be reached.
    for (const DispatchEntry &e : MainDispatchTable())
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

bool CheckRight(const QString &menuItem)
{
    QAction *a = Formmainjx ? Formmainjx->menuItem(menuItem) : nullptr;
    // Refuses only on an item that exists and is disabled; a name without a menu item, or no main
    // window, passes.
    if (a && !MenuItemEnabled(a)) {
        Msg::show(Formmainjx, QStringLiteral("您没有此使用权限，请和管理员联系！"));
        return false;
    }
    return true;
}

void Dispatch(const QString &name)
{
    const DispatchEntry *e = FindDispatchEntry(name);
    if (!e)
        return;
    // Until an operator has logged in his rights are unknown: a window opened
    // now would outlive the login whoever logs in. Only 退出 may run.
    if (!LoginSucceeded && e->open != exitProgram)
        return;
    // For instance spSkinSpeedButton7 is stopped here with a message when s_fpjl is disabled,
    // while N20 names no right and goes straight on.
    if (e->right && !CheckRight(QString::fromLatin1(e->right)))
        return;
    if (!e->open)
        return;
    Msg::guard(Formmainjx, [e] { e->open(); });
}

void PrepareReceiptList(const QDate &today)
{
    db::Query &q = dbhouse->qfycx;
    q.close();
    q.clearSql();
    q.addSql(ReceiptListSql(QStringLiteral(" and %1>= :rq0  and %1<= :rq1 ")));
    // Both ends are included by the comparisons, so the list spans 361 days: today and the 360
    // before it.
    q.setParam(QStringLiteral("rq0"), today.addDays(-360));
    q.setParam(QStringLiteral("rq1"), today);
    q.open();
}
