#pragma once
// What every menu item and tool button of the main window does, in one table
// (MainDispatch.cpp). A window hooks in with one line there:
//   {"s_czygl", nullptr, [] { OpenChildWindow(userfm); }},
//   {"s_dyjz", nullptr, [] { ShowModalDialog<TFormdyzl>(); }},
// An entry without an opener is a window not built yet: choosing it does nothing.

#include <QDate>
#include <QString>
#include <QVector>

struct DispatchEntry {
    const char *name;   // menu component name, or tool button objectName
    const char *right;  // menu item whose state the handler tests first; nullptr: no test
    void (*open)();     // nullptr: nothing to open yet
};

const QVector<DispatchEntry> &MainDispatchTable();
const DispatchEntry *FindDispatchEntry(const QString &name);

// Runs the handler of a menu item or tool button: the rights test, then the
// opener; a failing opener shows the error, as any failed handler does.
// Before a login has succeeded nothing runs but 退出.
void Dispatch(const QString &name);

// The refusal of a handler whose menu item the rights disabled; false when refused.
bool CheckRight(const QString &menuItem);

// Leaves the data module's receipt list qfycx open on the receipts of the last
// 360 days; the fee receipt window re-opens it after each save.
void PrepareReceiptList(const QDate &today = QDate::currentDate());
