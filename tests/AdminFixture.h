#pragma once
// Shared by the system-maintenance tests: answering modal dialogs from a
// timer and readable texts in failure messages.

#include "TestSupport.h"
#include "core/LoginState.h"
#include "core/MenuDefinition.h"
#include "core/MenuRights.h"
#include "core/TFormmainjx.h"
#include "core/Tloginfm.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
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

// Logs code in through the login dialog on a main window; the sub-items he
// cannot use, or with lacking false the ones he can (help and exit left out).
inline QStringList usableAfterLogin(const QString &code, const QString &password, bool lacking = true)
{
    TFormmainjx main;
    main.loginTimer()->stop();
    {
        Tloginfm dlg(&main);
        dlg.show();
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(code);
        dlg.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(password);
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("BitBtn1")), Qt::LeftButton);
    }
    EXPECT_TRUE(LoginSucceeded) << code.toStdString();
    QStringList out;
    for (const TopMenuDef &top : MainMenuDefinition()) {
        if (QString::fromLatin1(top.name) == QLatin1String("About") || QString::fromLatin1(top.name) == QLatin1String("m_tcgl"))
            continue;
        for (const MenuItemDef &item : top.items)
            if (MenuItemEnabled(main.menuItem(QString::fromLatin1(item.name))) != lacking)
                out << QString::fromLatin1(item.name);
    }
    CurrentOperatorCode = QStringLiteral("qmr");
    LoginSucceeded = false;
    return out;
}

// A file of a release that gave operators without rows every function: its
// header does not say their rows were written.
inline void makeEarlierReleaseFile(TempProgram &p)
{
    p.exec(QStringLiteral("pragma application_id = 0"));
}
