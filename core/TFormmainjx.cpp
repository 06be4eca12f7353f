/*
 * Runs the program's main window: menu, tool panel and status bar round an MDI area, from login to
 * the backup at exit. Menu items and buttons carry names, and a click hands the name to Dispatch,
 * so the same names key the maps the look-ups use. The first showing starts a timer for the login,
 * and a successful login starts a second one for the expiry reminder. Caption changes are
 * collected and done once from the event loop. Closing stops both timers and shuts the database
 * before the backup reads its file.
 */
#include "core/TFormmainjx.h"

#include "core/AppPaths.h"
#include "core/AutoBackup.h"
#include "core/DatabaseBackup.h"
#include "core/ExpiryReminder.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/MenuDefinition.h"
#include "core/MenuRights.h"
#include "core/Msg.h"
#include "core/PopupNotice.h"
#include "core/ProgramLook.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/Tloginfm.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What the reminder notice should leave in sight of the working window the
// operator is in: its totals and the last rows of its lists above all, then
// its controls, then the rest of it.
QVector<QPair<QRect, int>> workingWindowParts(QMdiArea *mdi)
{
    QVector<QPair<QRect, int>> out;
    // While another program is in front there may be no active subwindow; the current one is then
    // still known.
    QMdiSubWindow *sub = mdi->activeSubWindow() ? mdi->activeSubWindow() : mdi->currentSubWindow();
    if (!sub || !sub->isVisible())
        return out;
    // Screen coordinates give the subwindow and its nested widgets one common origin.
    const auto onScreen = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    // The weights keep the order told above: Control is ten times Whole, and Kept a hundred times
    // Control.
    constexpr int Whole = 1, Control = 10, Kept = 1000;
    out.append({onScreen(sub), Whole});
    for (QWidget *w : sub->findChildren<QWidget *>()) {
        // Widgets on pages not in front hold no place on the screen.
        if (!w->isVisible())
            continue;
        if (qobject_cast<QStatusBar *>(w)) {
            out.append({onScreen(w), Kept});
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            const QRect r = onScreen(view);
            const QScrollBar *bar = view->horizontalScrollBar();
            // Three text lines with 8 pixels of room each, the frame above and below, and the
            // horizontal scroll bar if it shows. With a font height of 16, a frame of 1 and a bar
            // of 17 that is 72 + 2 + 17 = 91 pixels.
            const int band = 3 * (view->fontMetrics().height() + 8) + 2 * view->frameWidth()
                             + (bar && bar->isVisible() ? bar->height() : 0);
            // Moves the top edge down until only the band is left: a list 400 high with a band of
            // 91 loses 309 from the top. A list lower than the band is kept whole.
            out.append({r.adjusted(0, qMax(0, r.height() - band), 0, 0), Kept});
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
                   || qobject_cast<QComboBox *>(w)) {
            out.append({onScreen(w), Control});
        }
    }
    return out;
}

} // namespace

TFormmainjx::TFormmainjx(QWidget *parent) : QMainWindow(parent)
{
    // Created before the data module: nothing here touches the database.
    setObjectName(QStringLiteral("Formmainjx"));
    Formmainjx = this;
    setWindowState(Qt::WindowMaximized);

    m_mdi = new Backdrop(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdi);
    // Subwindows are children of the viewport, not of the area itself, so their coming and going
    // is seen there.
    m_mdi->viewport()->installEventFilter(this);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TFormmainjx::captionLater);

    buildMenu();
    buildToolPanel();
    buildStatusBar();

    m_loginTimer = new QTimer(this);
    m_loginTimer->setObjectName(QStringLiteral("Timer1"));
    m_loginTimer->setSingleShot(true);
    m_loginTimer->setInterval(1000);
    connect(m_loginTimer, &QTimer::timeout, this, [this] { runLogin(); });

    m_tgb = new QTimer(this);
    m_tgb->setObjectName(QStringLiteral("tgb"));
    m_tgb->setSingleShot(true);
    m_tgb->setInterval(3000);
    connect(m_tgb, &QTimer::timeout, this, &TFormmainjx::runReminder);

    m_popup = new PopupNotice(this);
    // Given as a function and not as a list, because windows open, move and close after this
    // point.
    m_popup->setCovered([this] { return workingWindowParts(m_mdi); });
    connect(m_popup, &PopupNotice::clicked, this, &TFormmainjx::popupClicked);
}

TFormmainjx::~TFormmainjx()
{
    // the working windows go after this destructor; they must not reach it
    m_mdi->disconnect(this);
    m_mdi->viewport()->removeEventFilter(this);
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        sub->removeEventFilter(this);
    // Compared first, so that a pointer to another main window would stay.
    if (Formmainjx == this)
        Formmainjx = nullptr;
}

void TFormmainjx::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const TopMenuDef &top : MainMenuDefinition()) {
        const QString topName = QString::fromLatin1(top.name);
        QMenu *menu = bar->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(topName);
        menu->menuAction()->setVisible(!top.hidden);
        m_menus.insert(topName, menu);
        // Top menus are entered among the items as well, so menuItem finds them by name like any
        // entry.
        m_items.insert(topName, menu->menuAction());
        for (const MenuItemDef &item : top.items) {
            if (item.separatorBefore)
                menu->addSeparator();
            const QString name = QString::fromLatin1(item.name);
            QAction *a = menu->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(name);
            // A hidden entry is still made and entered in the map, so code that looks it up by
            // name gets an action and not null.
            a->setVisible(!item.hidden);
            if (item.shortcut) {
                a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            }
            // The name is captured by value: the loop's variable is gone by the time of the click.
            connect(a, &QAction::triggered, this, [name] { Dispatch(name); });
            m_items.insert(name, a);
        }
    }
}

void TFormmainjx::buildToolPanel()
{
    struct ButtonDef {
        const char *name;
        const char *caption;
        QStyle::StandardPixmap icon;
        bool hidden;
    };
    // The names are keys for Dispatch and toolButton. spSkinSpeedButton12 is also used by the
    // reminder, so renaming it here alone would part the two.
    static const ButtonDef buttons[] = {
        {"spSkinSpeedButton1", "教练信息图", QStyle::SP_DirIcon, false},
        {"spSkinSpeedButton4", "学员登记", QStyle::SP_FileDialogNewFolder, false},
        {"spSkinSpeedButton2", "费用管理", QStyle::SP_FileDialogDetailedView, false},
        {"spSkinSpeedButton6", "学员考试情况查询", QStyle::SP_FileDialogContentsView, false},
        {"spSkinSpeedButton7", "学员考试次数统计", QStyle::SP_FileDialogListView, false},
        {"spSkinSpeedButton8", "导入基础数据", QStyle::SP_ArrowDown, false},
        {"spSkinSpeedButton12", "3年快到期查询", QStyle::SP_MessageBoxWarning, false},
        {"spSkinSpeedButton5", "使用本软件单位设置", QStyle::SP_ComputerIcon, false},
        {"spSkinSpeedButton3", "休检单打印", QStyle::SP_DialogSaveButton, true},
    };

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("spSkinPanel1"));
    panel->setFixedWidth(140);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 6, 4, 6);
    layout->setSpacing(4);
    for (const ButtonDef &d : buttons) {
        auto *b = new QToolButton(panel);
        const QString name = QString::fromLatin1(d.name);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(d.caption));
        b->setIcon(style()->standardIcon(d.icon));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(58);
        // Hidden buttons are made and registered like the others, so toolButton returns them too.
        b->setVisible(!d.hidden);
        connect(b, &QToolButton::clicked, this, [name] { Dispatch(name); });
        layout->addWidget(b);
        m_buttons.insert(name, b);
    }
    auto *query = new QPushButton(QStringLiteral("学员查询"), panel);
    query->setObjectName(QStringLiteral("BitBtn1"));
    query->setVisible(false);
    connect(query, &QPushButton::clicked, this, [] { Dispatch(QStringLiteral("BitBtn1")); });
    layout->addWidget(query);
    m_buttons.insert(QStringLiteral("BitBtn1"), query);
    // Takes up the spare height, which keeps the buttons together at the top.
    layout->addStretch();

    auto *dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("ToolDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget in place of the title bar leaves no caption strip; with no dock features
    // either, the panel can't be moved, floated or closed.
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
}

void TFormmainjx::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Panels 0 and 2 are fixed captions; 1 and 3 start empty and hold the value that belongs to
    // the caption on their left.
    const QString captions[4] = {QStringLiteral("当前操作员："), QString(), QStringLiteral("日期："), QString()};
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(captions[i], bar);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setFixedWidth(160);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (i == 0 || i == 2)
            l->setAlignment(Qt::AlignCenter);
        bar->addWidget(l);
        m_panels[i] = l;
    }
}

QAction *TFormmainjx::menuItem(const QString &name) const
{
    // Null for an unknown name, so a caller must check before using the result.
    return m_items.value(name, nullptr);
}

QMenu *TFormmainjx::topMenu(const QString &name) const
{
    return m_menus.value(name, nullptr);
}

QAbstractButton *TFormmainjx::toolButton(const QString &name) const
{
    return m_buttons.value(name, nullptr);
}

QLabel *TFormmainjx::statusPanel(int index) const
{
    // Valid indexes are 0 to 3. Others give null, which makes setStatusPanel do nothing for them.
    return index >= 0 && index < 4 ? m_panels[index] : nullptr;
}

void TFormmainjx::setStatusPanel(int index, const QString &text)
{
    if (QLabel *l = statusPanel(index))
        l->setText(text);
}

void TFormmainjx::enableHelpAndExit()
{
    // A name the menu does not have is passed over.
    for (const char *name : {"About", "N9", "N4", "m_tcgl", "s_tc"})
        if (QAction *a = menuItem(QString::fromLatin1(name)))
            a->setEnabled(true);
}

void TFormmainjx::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Show events come again, for instance after the window was minimised; the flag keeps the
    // login from being started a second time.
    if (!m_shown) {
        m_shown = true;
        firstShowing();
    }
}

void TFormmainjx::firstShowing()
{
    // When the folder is already there mkdir only returns false, so every start can ask for it.
    QDir(AppPaths::programDir()).mkdir(QStringLiteral("jlpic"));
    if (GlobalSettings) {
        // the folder's own: a copy of a folder whose setting an earlier release stored absolute backs up into itself
        QString told;
        GlobalSettings->strautopath = AutoBackup::ownSetting(GlobalSettings->strautopath, &told);
        GlobalSettings->SaveSettingsSaying(this);
        // Kept in a member because updateCaption rebuilds the title from it whenever a subwindow
        // changes.
        m_schoolName = GlobalSettings->str_jxmc;
        updateCaption();
        if (!told.isEmpty())
            Msg::info(this, told, QStringLiteral("提示"));
    }
    // The login waits for the timer so that this show event can finish and the window be painted;
    // a modal dialog opened here would hold that up.
    m_loginTimer->start();
}

bool TFormmainjx::runLogin()
{
    // A call made before the timer fires would otherwise be followed by a second login dialog.
    m_loginTimer->stop();
    {
        // The inner block destroys the dialog before the window is closed or the reminder timer
        // starts.
        Tloginfm dlg(this);
        dlg.exec();
    }
    // The outcome is read from the global flag, not from what exec returns. Without a login the
    // window closes, and that goes through closeEvent like any other exit.
    if (!LoginSucceeded) {
        close();
        return false;
    }
    m_tgb->start();
    return true;
}

void TFormmainjx::runReminder()
{
    m_tgb->stop();
    // The reminder needs the settings for its lead time and the database for its count; without
    // either there is none.
    if (!GlobalSettings || !dbhouse)
        return;
    // the notice invites only an operator its click lets in
    const DispatchEntry *click = FindDispatchEntry(QStringLiteral("spSkinSpeedButton12"));
    // The operator is let in when the entry names no right, or when the menu item its right names
    // is enabled. With no entry found the check is passed as well.
    if (click && click->right && !MenuItemEnabled(menuItem(QString::fromLatin1(click->right))))
        return;
    int lead = ExpiryReminder::leadDays(GlobalSettings->str_tqs);
    int count = ExpiryReminder::countDue(*dbhouse, lead, QDate::currentDate());
    // Cleared before the count is looked at, so an old number can't remain when nothing is due.
    m_popup->setText(QString());
    if (count > 0) {
        m_popup->resize(300, 200);
        m_popup->setTextAlignment(Qt::AlignLeft);
        m_popup->setTitle(ExpiryReminder::noticeTitle());
        m_popup->setText(ExpiryReminder::noticeText(count));
        m_popup->setTimeout(900000000);
        m_popup->slideIn();
    }
}

void TFormmainjx::popupClicked()
{
    // Closed first, so that the notice is not left standing over whatever the dispatch opens. The
    // name must stay the one whose right runReminder checked.
    m_popup->closeNotice();
    Dispatch(QStringLiteral("spSkinSpeedButton12"));
}

bool TFormmainjx::eventFilter(QObject *obj, QEvent *e)
{
    if (obj == m_mdi->viewport()) {
        // The subwindow gets this window as its filter, which is how the second branch below hears
        // of its changes. The destructor takes these filters off again.
        if (e->type() == QEvent::ChildAdded)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(static_cast<QChildEvent *>(e)->child()))
                sub->installEventFilter(this);
        // The area may not have brought its list of windows up to date at this moment, so the
        // caption waits for the event loop.
        if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved)
            captionLater();
    } else if (qobject_cast<QMdiSubWindow *>(obj)) {
        // These four events change what updateCaption reads: whether a subwindow is maximised, its
        // title and whether it is visible.
        switch (e->type()) {
        case QEvent::WindowStateChange:
        case QEvent::WindowTitleChange:
        case QEvent::Show:
        case QEvent::Hide:
            captionLater();
            break;
        default:
            break;
        }
    }
    // The filter only listens; the events go on to their receivers.
    return QMainWindow::eventFilter(obj, e);
}

void TFormmainjx::changeEvent(QEvent *e)
{
    // the toolkit writes the caption too; ours is the last word
    if (e->type() == QEvent::WindowTitleChange)
        captionLater();
    QMainWindow::changeEvent(e);
}

void TFormmainjx::captionLater()
{
    // A burst of events, such as opening a maximised window, leads to one rebuild.
    if (m_captionPending)
        return;
    m_captionPending = true;
    // With this window as context, a call still waiting when the window is destroyed is dropped.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so that a title change during it can ask for one more.
        m_captionPending = false;
        updateCaption();
    });
}

void TFormmainjx::updateCaption()
{
    QString caption = m_schoolName;
    // Stacking order puts the topmost window last, so the loop runs backwards and stops at the
    // first visible one. With the school name A and a top window B the caption is A - [B] when B
    // is maximised and A when it is not, even if a window below it is maximised.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        QMdiSubWindow *sub = *it;
        if (!sub->isVisible())
            continue;
        const QString child = sub->windowTitle();
        // A maximised window without a title adds nothing, and without a school name its title
        // stands alone.
        if (sub->isMaximized() && !child.isEmpty())
            caption = m_schoolName.isEmpty() ? child : QMdiSubWindow::tr("%1 - [%2]").arg(m_schoolName, child);
        break;
    }
    // Setting the title raises another title change, which comes back through changeEvent. The
    // comparison ends that circle on the next pass.
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void TFormmainjx::closeEvent(QCloseEvent *e)
{
    // The backup runs once, however often close is asked for; nothing in it
    // may keep the program from ending.
    if (!m_closed) {
        // Set before the work starts, so that a close arriving while a message is open goes
        // straight to the accept below.
        m_closed = true;
        // A timer still running could open the login or query the database during the exit.
        m_loginTimer->stop();
        m_tgb->stop();
        m_popup->closeNotice();
        // The connection is closed before the backup so that the file is no longer in use here
        // when it is read.
        if (dbhouse)
            dbhouse->adoacccon.close();
        if (GlobalSettings) {
            QString problem;
            AutoBackup::run(AppPaths::databaseFile(), AutoBackup::folderSetting(), QDateTime::currentDateTime(),
                            &problem, DatabaseBackup::wholeDatabaseProblem);
            // No parent, since the main window is on its way out.
            if (!problem.isEmpty())
                Msg::warning(nullptr, QStringLiteral("退出时的自动备份没有完成：") + problem, QStringLiteral("提示"));
        }
    }
    // Reached whether or not the backup succeeded, so a full disk does not hold the program open.
    e->accept();
}
