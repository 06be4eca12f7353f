#pragma once
// Shared set-up of the system-maintenance tests: the rights and menu tables
// with the shipped menu rows, and answering modal dialogs from a timer.

#include "TestSupport.h"
#include "core/MenuDefinition.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void ensureRightsTables(TempProgram &p)
{
    p.exec(QStringLiteral("create table if not exists yhqxb (loginuser text collate nocase, "
                          "funcename text collate nocase, funccname text collate nocase)"));
    p.exec(QStringLiteral("create table if not exists fcd (ownerename text collate nocase, ownercname text collate nocase)"));
    p.exec(QStringLiteral("create table if not exists scd (ownerename text collate nocase, "
                          "funcename text(50) collate nocase, funccname text(50) collate nocase)"));
    if (p.count(QStringLiteral("fcd")) > 0)
        return;
    for (const TopMenuDef &top : MainMenuDefinition()) {
        p.exec(QStringLiteral("insert into fcd(ownerename,ownercname) values(:e,:c)"),
               {{QStringLiteral("e"), QString::fromUtf8(top.name)}, {QStringLiteral("c"), QString::fromUtf8(top.caption)}});
        for (const MenuItemDef &it : top.items)
            p.exec(QStringLiteral("insert into scd(ownerename,funcename,funccname) values(:o,:e,:c)"),
                   {{QStringLiteral("o"), QString::fromUtf8(top.name)},
                    {QStringLiteral("e"), QString::fromUtf8(it.name)},
                    {QStringLiteral("c"), QString::fromUtf8(it.caption)}});
    }
}

// Bumped when a test ends, so that an answer armed for a dialog that never
// showed does not answer the next test's dialog.
inline int &modalGeneration()
{
    static int g = 0;
    return g;
}

// Runs f on the next modal widget of type D once it is shown (the click that
// opens it blocks in exec()).
template <class D>
void whenModal(std::function<void(D *)> f, int triesLeft = 200, int generation = -1)
{
    if (generation < 0)
        generation = modalGeneration();
    QTimer::singleShot(5, [f, triesLeft, generation] {
        if (generation != modalGeneration())
            return;
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            f(d);
            return;
        }
        if (triesLeft > 0)
            whenModal<D>(f, triesLeft - 1, generation);
    });
}
