/*
 * Places working windows in the main window's MDI area, sizes them, and closes them before another
 * takes their place. attach() marks a window for deletion on close and hands it to a CloseWatcher,
 * which runs the caller's clear function as soon as a close is accepted. CloseChildForms() goes
 * through the same close events, so a window that refuses stays open and the caller learns of it.
 */
#include "core/ChildWindows.h"

#include "core/DbGrid.h"
#include "core/ProgramLook.h"
#include "core/TFormmainjx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace {
// Learns whether a close was accepted by delivering the close event itself,
// so the window's pointer is clear at once and not only when the deferred
// delete comes round.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget *w, std::function<void()> clear) : QObject(w), m_clear(std::move(clear))
    {
        // The watcher is a child of the window and is freed with it. The lambda below holds its
        // own copy of clear, which therefore may run twice, after an accepted close and on
        // destruction, and must tolerate that.
        w->installEventFilter(this);
        QObject::connect(w, &QObject::destroyed, [c = m_clear] { c(); });
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        // m_inside lets a second close, sent while the window is still handling the first, take
        // the ordinary way.
        if (obj != parent() || e->type() != QEvent::Close || m_inside)
            return false;
        m_inside = true;
        // The handler may delete the window and this watcher with it; after that no member may be
        // touched.
        QPointer<QObject> guard(obj);
        obj->event(e);
        if (!guard)
            return true;
        m_inside = false;
        if (e->isAccepted())
            m_clear();
        // The event has been delivered above; returning false would deliver it a second time.
        return true;
    }

private:
    std::function<void()> m_clear;
    bool m_inside = false;
};
} // namespace

QWidget *ChildWindows::owner()
{
    return Formmainjx;
}

void ChildWindows::watchClose(QWidget *window, std::function<void()> clear)
{
    new CloseWatcher(window, std::move(clear));
}

void ChildWindows::fitColumns(QWidget *window, DbGrid *grid, int height)
{
    window->ensurePolished();
    if (QLayout *l = window->layout())
        l->activate();
    // What the window needs beside the grid: a window of 500 with a grid of 460 gives 40, so
    // columns of 700 ask for 740.
    const int chrome = window->width() - grid->width();
    QSize want(qMax(window->minimumSizeHint().width(), chrome + grid->columnsWidth()),
               qMax(window->minimumSizeHint().height(), height));
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    QWidget *outer = frame ? static_cast<QWidget *>(frame) : window;
    // Title bar and borders of the MDI frame; zero when the window has no frame.
    const QSize extra = outer->size() - window->size();
    QSize room;
    if (frame && frame->mdiArea())
        room = frame->mdiArea()->viewport()->size() - QSize(frame->x(), frame->y());
    else if (QScreen *screen = window->screen())
        room = screen->availableGeometry().size();
    want += extra;
    if (room.isValid())
        want = want.boundedTo(room);
    outer->resize(want);
}

void ChildWindows::attach(QWidget *window, std::function<void()> clear)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    watchClose(window, std::move(clear));
    if (Formmainjx) {
        QMdiSubWindow *sub = Formmainjx->mdiArea()->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(ProgramIcon());
        // the frame goes with the window, whoever closes it
        QPointer<QMdiSubWindow> frame(sub);
        QObject::connect(window, &QObject::destroyed, [frame] {
            if (frame)
                frame->deleteLater();
        });
        sub->move(ChildFormLeft, ChildFormTop);
        sub->show();
        // a window that asks for more than a small screen's workspace starts inside it
        const QSize room = Formmainjx->mdiArea()->viewport()->size() - QSize(sub->x(), sub->y());
        if (!sub->isMaximized() && (sub->width() > room.width() || sub->height() > room.height()))
            sub->resize(sub->size().boundedTo(room));
    } else {
        window->move(ChildFormLeft, ChildFormTop);
        window->show();
    }
}

void MaximiseInFrame(QWidget *window, bool orSelf, bool borderIcons)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        // a maximised working window has no border icons: it goes by its own "返回"
        if (!borderIcons)
            frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->showMaximized();
    } else if (orSelf) {
        window->showMaximized();
    }
}

bool CloseChildForms()
{
    // Guarded pointers, because closing one window may delete another that is still in the list.
    QList<QPointer<QWidget>> forms;
    if (Formmainjx) {
        for (QMdiSubWindow *sub : Formmainjx->mdiArea()->subWindowList())
            forms.append(sub);
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == Formmainjx || !w->isVisible())
            continue;
        Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        // a notice is no working window: it stays until the operator closes it
        if (w->inherits("PopupNotice"))
            continue;
        forms.append(w);
    }
    bool closed = true;
    // A refusal does not end the loop: the remaining windows are still asked to close.
    for (const QPointer<QWidget> &w : forms)
        if (w && !w->close())
            closed = false;
    return closed;
}
