/*
 * Turns an operator's yhqxb rows into enabled and disabled menu items. The rights pass reads the
 * granted names, disables the sub-items of each menu but the last, then enables again what matches
 * by name. It never resets the bar first, so EnableAllMenuItems has to run before another
 * operator's pass. Both walk the bar through topItemsButLast and so touch the same items.
 */
#include "core/MenuRights.h"

#include "core/OperatorRights.h"
#include "core/TFormmainjx.h"
#include "core/Tdbhouse.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

namespace {
struct TopItem {
    QAction *action;  // the menu's entry in the bar
    QList<QAction *> items;
};

// The bound i + 1 leaves out the last menu and also copes with an empty bar. A bar entry without a
// menu is kept with an empty item list.
QList<TopItem> topItemsButLast(QMenuBar *bar)
{
    QList<TopItem> tops;
    const QList<QAction *> actions = bar->actions();
    for (int i = 0; i + 1 < actions.size(); ++i) {
        TopItem t{actions[i], {}};
        if (QMenu *m = actions[i]->menu()) {
            for (QAction *a : m->actions())
                if (!a->isSeparator())
                    t.items.append(a);
        }
        tops.append(t);
    }
    return tops;
}

QString componentName(QAction *top)
{
    // the bar's entry carries no name of its own; its menu does
    return top->menu() ? top->menu()->objectName() : top->objectName();
}
} // namespace

void ApplyMenuRights(QMenuBar *bar, const QString &operatorCode)
{
    // For the super user the items stay as they are, including what an earlier pass disabled.
    if (!bar || !dbhouse || OperatorRights::isSuperUser(operatorCode))
        return;
    db::Query &pub = dbhouse->pub;
    pub.close();
    pub.clearSql();
    pub.addSql(QStringLiteral("select * from yhqxb where loginuser=:tjq1"));
    pub.setParam(QStringLiteral("tjq1"), operatorCode);
    pub.open();
    // The names are copied out so that the shared query is closed before the menu is changed.
    QStringList granted;
    for (pub.first(); !pub.eof(); pub.next())
        granted.append(pub.text(QStringLiteral("funcename")));
    pub.close();

    // no rows, no item: only what was granted opens
    const QList<TopItem> tops = topItemsButLast(bar);
    for (const TopItem &t : tops)
        for (QAction *a : t.items)
            a->setEnabled(false);
    for (const QString &name : granted) {
        for (const TopItem &t : tops) {
            if (componentName(t.action) == name)
                t.action->setEnabled(true);
            for (QAction *a : t.items)
                if (a->objectName() == name)
                    a->setEnabled(true);
        }
    }
}

void EnableAllMenuItems(QMenuBar *bar)
{
    if (!bar)
        return;
    for (const TopItem &t : topItemsButLast(bar)) {
        t.action->setEnabled(true);
        for (QAction *a : t.items)
            a->setEnabled(true);
    }
}

void ApplyMenuRights(TFormmainjx *mainWindow, const QString &operatorCode)
{
    if (mainWindow)
        ApplyMenuRights(mainWindow->menuBar(), operatorCode);
}

bool MenuItemEnabled(QAction *item)
{
    if (!item)
        return false;
    if (item->isVisible())
        return item->isEnabled();
    // Qt keeps the state set on a hidden action and gives it back when shown
    QSignalBlocker block(item);
    // Shown just long enough to read the state; with signals blocked, no connected slot hears of
    // it.
    item->setVisible(true);
    bool enabled = item->isEnabled();
    item->setVisible(false);
    return enabled;
}
