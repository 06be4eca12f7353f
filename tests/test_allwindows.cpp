// Every menu item and tool button opens its window on a real database without
// an error, and the next one closes it again.
#include "TestSupport.h"

#include "core/ChildWindows.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/MenuDefinition.h"
#include "core/Msg.h"
#include "core/TFormmainjx.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

TEST(AllWindows, EveryItemOpensItsWindowWithoutAnError)
{
    TempProgram tp;
    CurrentOperatorCode = QStringLiteral("admin");
    CurrentOperatorId = QStringLiteral("001");
    Msg::setAnswerer([](const Msg::Shown &) { return false; });
    TFormmainjx main;
    main.show();
    main.loginTimer()->stop();

    // Modal windows are answered by closing them once they show.
    int modalsSeen = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            ++modalsSeen;
            w->close();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
        }
    });
    closer.start(20);

    QStringList names;
    for (const TopMenuDef &top : MainMenuDefinition())
        for (const MenuItemDef &item : top.items)
            names << QString::fromLatin1(item.name);
    names << QStringLiteral("spSkinSpeedButton1") << QStringLiteral("spSkinSpeedButton6")
          << QStringLiteral("spSkinSpeedButton7") << QStringLiteral("spSkinSpeedButton12");
    // the help folder goes to the desktop, the exit item ends the program
    names.removeAll(QStringLiteral("N9"));
    names.removeAll(QStringLiteral("s_tc"));

    for (const QString &name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        const DispatchEntry *e = FindDispatchEntry(name);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->open, nullptr) << "nothing opens";
        Msg::log().clear();
        const int modalsBefore = modalsSeen;
        Dispatch(name);
        QCoreApplication::processEvents();
        for (const Msg::Shown &s : Msg::log())
            EXPECT_NE(s.icon, Msg::Icon::Error) << s.text.toStdString();
        const bool opened = !main.mdiArea()->subWindowList().isEmpty() || modalsSeen > modalsBefore;
        bool topLevel = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible() && !w->inherits("QMenu") && !w->inherits("PopupNotice"))
                topLevel = true;
        EXPECT_TRUE(opened || topLevel);
        if (qEnvironmentVariableIsSet("SHOW_OPENED"))
            std::printf("%s: %s\n", qPrintable(name), main.mdiArea()->subWindowList().isEmpty() ? (modalsSeen > modalsBefore ? "modal" : "top-level") : qPrintable(main.mdiArea()->subWindowList().first()->widget()->metaObject()->className()));
        CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    closer.stop();
    Msg::setAnswerer(nullptr);
}
