#pragma once
// Shared by the system-maintenance tests: answering modal dialogs from a
// timer and readable texts in failure messages.

#include "TestSupport.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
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
