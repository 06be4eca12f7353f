// Every menu item and tool button opens its window on a real database without
// an error, and the next one closes it again; in a maximised main window each
// list window's grid fills the window.
#include "TestSupport.h"

#include "core/ChildWindows.h"
#include "core/LoginState.h"
#include "core/StudentNameOrder.h"
#include "core/MainDispatch.h"
#include "core/MenuDefinition.h"
#include "core/Msg.h"
#include "core/TFormmainjx.h"
#include "core/TGlobal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

struct Layout {
    const char *window;
    bool maximised;   // opens maximised in the main window, without border icons
    bool pending;     // still laid out by pixels: the check must fail until it is moved onto layouts
};

// Every window that shows a list. A pending window that passes fails the test:
// then its mark comes off.
const Layout ListWindows[] = {
    {"TFormxtbmcx", true, false},   {"TFormfwlx", true, false},     {"TFormxxcx", true, false},
    {"TFormjlcx", false, false},    {"TFormclcx", false, false},    {"TFormbjgl", true, false},
    {"TFormfymcgl", true, false},  {"TFormxyzlx", true, false},    {"TFormxyzlsl", true, false},
    {"TFormyycx", true, false},     {"TFormyycx2", true, false},    {"TFormxyksqk", true, false},
    {"TFormxytkglcx", true, false}, {"TFormnjcx", false, false},    {"TFormbxcx", false, false},
    {"TFormwbcx", false, false},    {"TFormdqts", false, false},    {"TFormkhqkcx", false, false},
    {"TFormqktj", false, false},    {"TFormhggl", true, false},     {"TFormtxgl", true, false},
    {"TFormqcjegl", false, false},  {"TFormfyzcgl", false, false},  {"TFormfycx", false, false},
    {"TFormxyjfqkcx", false, false}, {"TFormxyhzcx", true, false},  {"Tuserfm", false, false},
    {"TFormftgl", true, false},     {"TFormxycscx", true, false},   {"TFormlnts", true, false},
};

const Layout *layoutOf(const QString &className)
{
    for (const Layout &l : ListWindows)
        if (className == QLatin1String(l.window))
            return &l;
    return nullptr;
}

// What is wrong with the window's layout; empty when nothing is. workspace:
// the width the main window leaves its child windows on a 1280-pixel screen.
QString layoutFault(QWidget *w, const Layout &l, int workspace)
{
    QStringList faults;
    if (w->minimumSizeHint().width() > workspace)
        faults << QStringLiteral("needs %1 pixels, wider than the workspace of a 1280-pixel screen (%2)")
                      .arg(w->minimumSizeHint().width()).arg(workspace);
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (l.maximised) {
        if (!frame || !frame->isMaximized())
            faults << QStringLiteral("not maximised");
        else if (frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint))
            faults << QStringLiteral("border icons");
    }
    QAbstractItemView *grid = nullptr;
    for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
        if (v->isVisible() && !v->inherits("QHeaderView") && !v->parentWidget()->inherits("QComboBox")
            && (!grid || v->width() * v->height() > grid->width() * grid->height()))
            grid = v;
    if (!grid)
        faults << QStringLiteral("no list shown");
    else if (!w->rect().contains(QRect(grid->mapTo(w, QPoint(0, 0)), grid->size())))
        faults << QStringLiteral("grid %1x%2 runs out of window %3x%4")
                      .arg(grid->width()).arg(grid->height()).arg(w->width()).arg(w->height());
    else if (grid->width() < w->width() - 40 || grid->height() < w->height() / 3)
        faults << QStringLiteral("grid %1x%2 in window %3x%4")
                      .arg(grid->width()).arg(grid->height()).arg(w->width()).arg(w->height());
    return faults.join(QStringLiteral(", "));
}

} // namespace

TEST(AllWindows, EveryItemOpensItsWindowWithoutAnError)
{
    TempProgram tp;
    CurrentOperatorCode = QStringLiteral("admin");
    CurrentOperatorId = QStringLiteral("001");
    Msg::setAnswerer([](const Msg::Shown &) { return false; });
    TFormmainjx main;
    main.resize(1280, 900);
    main.show();
    main.loginTimer()->stop();
    QSet<QString> listWindowsSeen;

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
        if (!main.mdiArea()->subWindowList().isEmpty()) {
            QWidget *w = main.mdiArea()->subWindowList().first()->widget();
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            if (const Layout *l = layoutOf(cls)) {
                listWindowsSeen << cls;
                const int workspace = 1280 - (main.width() - main.mdiArea()->viewport()->width());
                const QString fault = layoutFault(w, *l, workspace);
                if (l->pending)
                    EXPECT_FALSE(fault.isEmpty()) << cls.toStdString() << " is laid out now: take off its pending mark";
                else
                    EXPECT_TRUE(fault.isEmpty()) << cls.toStdString() << ": " << fault.toStdString();
            }
        }
        if (qEnvironmentVariableIsSet("SHOW_OPENED"))
            std::printf("%s: %s\n", qPrintable(name), main.mdiArea()->subWindowList().isEmpty() ? (modalsSeen > modalsBefore ? "modal" : "top-level") : qPrintable(main.mdiArea()->subWindowList().first()->widget()->metaObject()->className()));
        CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    closer.stop();
    Msg::setAnswerer(nullptr);
    for (const Layout &l : ListWindows)
        EXPECT_TRUE(listWindowsSeen.contains(QLatin1String(l.window))) << l.window << " was not opened";
}

// Three list windows in a maximised main window, names in pinyin order; for
// the documentation run
// QT_QPA_PLATFORM=offscreen:configfile=tests/data/screen-1280x800.json DEVADURUDU_SCREENSHOTS=docs build/tests/test_allwindows --gtest_filter=*Screenshots*
TEST(AllWindows, Screenshots)
{
    TempProgram tp;
    QString dir = qEnvironmentVariable("DEVADURUDU_SCREENSHOTS");
    if (dir.isEmpty())
        dir = tp.dir();
    CurrentOperatorCode = QStringLiteral("admin");
    CurrentOperatorId = QStringLiteral("001");
    GlobalSettings->str_jxmc = QStringLiteral("朗程驾校培训学校");
    const char *names[] = {"赵六", "张三", "李四", "王五", "甲乙", "欧阳明"};
    int n = 0;
    for (const char *name : names) {
        ++n;
        tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,xb,bkcx,bmrq,xfje,lxdh,sflq) "
                               "values(:m,:s,'男','C1',:d,3800,:t,'否')"),
                {{QStringLiteral("m"), QString::fromUtf8(name)},
                 {QStringLiteral("s"), QStringLiteral("1101011990030745%1").arg(n, 2, 10, QLatin1Char('0'))},
                 {QStringLiteral("d"), QDate::currentDate().addDays(-n)},
                 {QStringLiteral("t"), QStringLiteral("1380000000%1").arg(n)}});
        tp.exec(QStringLiteral("insert into jx_fymcb(mc,pyzjh,dw,dj) values(:m,'','次',:p)"),
                {{QStringLiteral("m"), QString::fromUtf8(name).left(1) + QStringLiteral("项费用")},
                 {QStringLiteral("p"), 100.0 * n}});
    }
    StudentNameOrder::bringUpToDate(tp.conn());
    for (const char *code : {"汉族", "回族", "满族", "壮族", "工程师", "教练员"})
        tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values('01',:m,'民族')"),
                {{QStringLiteral("m"), QString::fromUtf8(code)}});
    Msg::setAnswerer([](const Msg::Shown &) { return false; });
    TFormmainjx main;
    main.resize(1024, 700);
    main.show();
    main.loginTimer()->stop();
    for (const char *item : {"s_xydj", "s_xtbmsz", "N22"}) {
        Dispatch(QString::fromLatin1(item));
        QTest::qWait(50);
        const QImage shot = main.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/window-%1.png").arg(QString::fromLatin1(item))));
        CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Msg::setAnswerer(nullptr);
}
