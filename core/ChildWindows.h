#pragma once
// How the main window shows working windows.
//
// Child window: OpenChildWindow(Formxxx) closes the other working windows and,
// unless the window still exists, creates it as an MDI child of the main
// window at (ChildFormLeft, ChildFormTop). The window's pointer (a global
// `inline Txxx *Formxxx = nullptr;` beside its class) is cleared as soon as the
// window has closed; the window is freed on close.
//
// Modal dialog: ShowModalDialog<Txxx>() closes the working windows, creates the
// dialog owned by the main window, runs it and frees it.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

inline int ChildFormTop = 1;
inline int ChildFormLeft = 1;
// Read by the inspection windows: true annual inspection, false annual review.
inline bool InspectionMode = false;

// Closes every window but the main window: MDI children and other top-level
// windows; a notice (PopupNotice) stays. false when a window stayed open (the
// operator kept what he had typed there).
bool CloseChildForms();

// A list window fills the main window: maximises its MDI frame, which then
// shows no border icons unless borderIcons (a window that stands beside the
// others keeps its window menu). A window without a frame is maximised itself
// only when orSelf is set.
void MaximiseInFrame(QWidget *window, bool orSelf = false, bool borderIcons = false);

class DbGrid;

namespace ChildWindows {
// The first size of a working window that is not maximised: wide enough to
// show every column of its grid, as high as height, and never larger than the
// workspace it stands in (from its position on).
void fitColumns(QWidget *window, DbGrid *grid, int height);
// Puts a new working window into the main window's MDI area (a plain top-level
// window when there is no main window) and shows it; clear runs once the
// window has closed or is destroyed.
void attach(QWidget *window, std::function<void()> clear);
// Runs clear when the window closes for good, and again on destruction.
void watchClose(QWidget *window, std::function<void()> clear);
QWidget *owner(); // the main window, or nullptr
} // namespace ChildWindows

template <class W, class Prepare>
void OpenChildWindow(W *&pointer, Prepare beforeCreate)
{
    if (!CloseChildForms())
        return;
    beforeCreate();
    if (!pointer) {
        W *w = new W();
        pointer = w;
        // a later window of the class may own the pointer by the time this one is freed
        ChildWindows::attach(w, [&pointer, w] {
            if (pointer == w)
                pointer = nullptr;
        });
    }
}

template <class W>
void OpenChildWindow(W *&pointer)
{
    OpenChildWindow(pointer, [] {});
}

// prepare runs on the new dialog before it is shown (fields, hidden buttons).
template <class D, class Prepare>
int ShowModalDialog(Prepare prepare)
{
    if (!CloseChildForms())
        return QDialog::Rejected;
    std::unique_ptr<D> dlg(new D(ChildWindows::owner()));
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    prepare(*dlg);
    return dlg->exec();
}

template <class D>
int ShowModalDialog()
{
    return ShowModalDialog<D>([](D &) {});
}
