// Every menu item and tool button opens its window on a real database without
// an error, and the next one closes it again; in a maximised main window each
// list window's grid fills the window. On a screen of 1366×768 every window
// and every dialog its buttons open fits the workspace, shows an ID-card
// number whole, starts on its first field, takes Tab in reading order and
// presses a focused button on Enter; every list shows its captions and values
// whole across its width, and Tab leaves it for the next control. CTest runs
// it again on 1024×768 and at 125 %: there every control is whole in the
// workspace or in a scroll area that brings it into view by Tab, and no field
// is squeezed below what its layout asks for it.
#include "TestSupport.h"

#include "core/ChildWindows.h"
#include "core/FormKit.h"
#include "core/LoginState.h"
#include "core/StudentNameOrder.h"
#include "core/MainDispatch.h"
#include "core/MenuDefinition.h"
#include "core/Msg.h"
#include "core/TFormmainjx.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/TFormdcxy.h"
#include "core/helpers/Tformdcxyxx.h"
#include "ModalHelper.h"
#include "basedata/TFormxgbx.h"
#include "basedata/TFormxgcl2.h"
#include "basedata/TFormxgjl.h"
#include "basedata/TFormxzbx.h"
#include "basedata/TFormxzcl2.h"
#include "basedata/TFormxzjl.h"
#include "fees/TFormxyjftj.h"
#include "students/TFormxzxyqk.h"

#include <QAbstractItemView>
#include <QRegularExpression>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <gtest/gtest.h>

namespace {

struct Layout {
    const char *window;
    bool maximised;   // opens maximised in the main window, without border icons
                      // (but for the window that opens beside the others)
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

// The list of a window: its largest grid.
QAbstractItemView *mainList(QWidget *w)
{
    QAbstractItemView *grid = nullptr;
    for (QAbstractItemView *v : w->findChildren<QAbstractItemView *>())
        if (v->isVisible() && !v->inherits("QHeaderView") && !v->parentWidget()->inherits("QComboBox")
            && (!grid || v->width() * v->height() > grid->width() * grid->height()))
            grid = v;
    return grid;
}

// What is wrong with the window's layout; empty when nothing is. workspace:
// the width the main window leaves its child windows.
QString layoutFault(QWidget *w, const Layout &l, int workspace)
{
    QStringList faults;
    if (w->minimumSizeHint().width() > workspace)
        faults << QStringLiteral("needs %1 pixels, wider than the workspace (%2)")
                      .arg(w->minimumSizeHint().width()).arg(workspace);
    auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (l.maximised) {
        if (!frame || !frame->isMaximized())
            faults << QStringLiteral("not maximised");
        else if (bool(frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint))
                 != (l.window == QLatin1String("TFormlnts")))
            faults << QStringLiteral("border icons wrong");
    }
    QAbstractItemView *grid = mainList(w);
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


// The width 18 digits take in the widget's font: an ID-card number.
int idWidth(const QWidget *w)
{
    return w->fontMetrics().horizontalAdvance(QString(18, QLatin1Char('8')));
}

bool isField(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return !e->isReadOnly() && !w->parentWidget()->inherits("QComboBox")
               && !w->parentWidget()->inherits("QAbstractSpinBox");
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return !t->isReadOnly();
    return qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w);
}

QRect rectIn(QWidget *w, QWidget *window)
{
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

QList<QWidget *> visibleFields(QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (isField(w) && w->isVisible() && w->isEnabled())
            out << w;
    return out;
}

// The field a reader meets first: the topmost, and of those side by side the leftmost.
QWidget *topLeftField(QWidget *window)
{
    QWidget *best = nullptr;
    for (QWidget *w : visibleFields(window)) {
        if (!best) {
            best = w;
            continue;
        }
        const QRect a = rectIn(w, window), b = rectIn(best, window);
        const bool sameRow = a.top() < b.bottom() && b.top() < a.bottom();
        if (sameRow ? a.left() < b.left() : a.top() < b.top())
            best = w;
    }
    return best;
}

QString nameOf(QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto *b = qobject_cast<QPushButton *>(w))
        n += QLatin1Char('"') + b->text() + QLatin1Char('"');
    return n;
}

// Texts cut off: a column titled 身份证号 narrower than 18 digits, a field
// labelled 身份证号 narrower than 18 digits, a status panel narrower than its text.
QStringList idFaults(QWidget *window)
{
    QStringList faults;
    for (QTableView *v : window->findChildren<QTableView *>()) {
        if (!v->isVisible() || !v->model())
            continue;
        for (int c = 0; c < v->model()->columnCount(); ++c)
            if (!v->isColumnHidden(c)
                && v->model()->headerData(c, Qt::Horizontal).toString().contains(QStringLiteral("身份证号"))
                && v->columnWidth(c) < idWidth(v) + 4)
                faults << QStringLiteral("column %1 of %2 is %3 wide").arg(c).arg(nameOf(v)).arg(v->columnWidth(c));
    }
    for (QStatusBar *bar : window->findChildren<QStatusBar *>())
        for (QLabel *l : bar->findChildren<QLabel *>())
            if (bar->isVisible() && l->isVisible()
                && l->contentsRect().width() < l->fontMetrics().horizontalAdvance(l->text()))
                faults << QStringLiteral("status panel \"%1\" cut off").arg(l->text());
    for (QLabel *l : window->findChildren<QLabel *>()) {
        auto *e = qobject_cast<QLineEdit *>(l->buddy());
        if (l->isVisible() && e && e->isVisible() && l->text().contains(QStringLiteral("身份证号"))
            && e->width() < idWidth(e) + 4)
            faults << QStringLiteral("field %1 is %2 wide").arg(nameOf(e)).arg(e->width());
    }
    return faults;
}

// Texts cut off in a list: a column narrower than its caption or than a value
// it shows (the fixture's values are the usual long ones of each field), and
// columns that leave part of the list empty.
QStringList columnFaults(QWidget *window)
{
    QStringList faults;
    for (QTableView *v : window->findChildren<QTableView *>()) {
        if (!v->isVisible() || !v->model())
            continue;
        const QFontMetrics cell = v->fontMetrics();
        const QFontMetrics head = v->horizontalHeader()->fontMetrics();
        int sum = 0;
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (v->isColumnHidden(c))
                continue;
            sum += v->columnWidth(c);
            const QString caption = v->model()->headerData(c, Qt::Horizontal).toString();
            if (v->columnWidth(c) < head.horizontalAdvance(caption) + 4)
                faults << QStringLiteral("column \"%1\" of %2 is %3 wide").arg(caption, nameOf(v)).arg(v->columnWidth(c));
            for (int r = 0; r < qMin(v->model()->rowCount(), 20); ++r) {
                const QString text = v->model()->data(v->model()->index(r, c)).toString();
                // a long remark may be cut; the usual values of a field never
                if (cell.horizontalAdvance(text) < 400 && v->columnWidth(c) < cell.horizontalAdvance(text) + 4)
                    faults << QStringLiteral("column \"%1\" of %2 cuts \"%3\"").arg(caption, nameOf(v), text);
            }
        }
        if (!v->horizontalScrollBar()->isVisible() && sum < v->viewport()->width())
            faults << QStringLiteral("the columns of %1 fill %2 of %3 pixels").arg(nameOf(v)).arg(sum).arg(v->viewport()->width());
    }
    return faults;
}

// The width a field (an edit or a combo) has for its text.
int textRoom(QWidget *f)
{
    if (auto *c = qobject_cast<QComboBox *>(f)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
    }
    if (auto *e = qobject_cast<QLineEdit *>(f)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // the edit keeps two pixels of margin on each side of its text
        return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
    }
    return f->width();
}

// Texts cut off in the fields: an edit narrower than what it holds (the dates
// a window presets, a number it fills in).
QStringList fieldTextFaults(QWidget *window)
{
    QStringList faults;
    for (QLineEdit *e : window->findChildren<QLineEdit *>())
        if (e->isVisible() && !e->text().isEmpty() && e->echoMode() == QLineEdit::Normal
            && !e->parentWidget()->inherits("QComboBox") && !e->parentWidget()->inherits("QAbstractSpinBox")
            && textRoom(e) < e->fontMetrics().horizontalAdvance(e->text()))
            faults << QStringLiteral("field %1 cuts \"%2\"").arg(nameOf(e), e->text());
    return faults;
}

// Tab and Shift+Tab in each list of the window: the focus goes on to another
// control of the window (under the arrears list, the buttons of its repayments).
QStringList tabOutFaults(QWidget *w)
{
    QStringList faults;
    w->window()->activateWindow();
    QTest::qWaitForWindowActive(w->window(), 1000);
    for (QAbstractItemView *grid : w->findChildren<QAbstractItemView *>()) {
        if (!grid->isVisible() || grid->inherits("QHeaderView") || grid->parentWidget()->inherits("QComboBox"))
            continue;
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            const QString keyName = key == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
            grid->setFocus(Qt::TabFocusReason);
            if (!grid->hasFocus()) {
                faults << nameOf(grid) + QStringLiteral(" takes no focus");
                break;
            }
            QTest::keyClick(grid, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (now == grid)
                faults << QStringLiteral("%1 does not leave %2").arg(keyName, nameOf(grid));
            else if (!now || !w->isAncestorOf(now))
                faults << QStringLiteral("%1 leaves %2 for %3 outside the window").arg(keyName, nameOf(grid), nameOf(now));
        }
    }
    return faults;
}

// Tab and Shift+Tab from the window's first field round to it again, or
// out of the window: every stop on the way takes input.
QStringList stopFaults(QWidget *w)
{
    QStringList faults;
    QWidget *first = FormKit::firstField(w);
    if (!first)
        return faults;
    w->window()->activateWindow();
    QTest::qWaitForWindowActive(w->window(), 1000);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        first->setFocus(Qt::TabFocusReason);
        QWidget *start = QApplication::focusWidget();
        QList<QWidget *> seen;
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == start || !w->isAncestorOf(now) || seen.contains(now))
                break;
            seen << now;
            if (!TakesInput(now))
                faults << QStringLiteral("%1 stops on %2, which takes no input")
                              .arg(key == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), nameOf(now));
        }
    }
    return faults;
}

// Presses Tab from the control that has the focus until the focus comes back
// or leaves the window; the controls it went through, the first one first.
QList<QWidget *> tabWalk(QWidget *window)
{
    QList<QWidget *> visited;
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != window->window())
        return visited;
    visited << start;
    for (int i = 0; i < 300; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == start || now->window() != window->window() || visited.contains(now))
            break;
        visited << now;
    }
    return visited;
}

// The layout that places the widget itself (not one that places its container).
QLayout *layoutHolding(QLayout *l, QWidget *w)
{
    if (!l)
        return nullptr;
    if (l->indexOf(w) >= 0)
        return l;
    for (int i = 0; i < l->count(); ++i)
        if (QLayout *inner = layoutHolding(l->itemAt(i)->layout(), w))
            return inner;
    return nullptr;
}

QLayout *layoutHolding(QWidget *w)
{
    return w->parentWidget() ? layoutHolding(w->parentWidget()->layout(), w) : nullptr;
}

// Tab against reading order, among the controls one layout places: a step
// back up, back to the left on the same row, or over a control between the
// two; and fields Tab never reaches.
QStringList tabFaults(QWidget *window, const QList<QWidget *> &visited)
{
    QStringList faults;
    auto before = [window](QWidget *p, QWidget *q) {
        const QRect rp = rectIn(p, window), rq = rectIn(q, window);
        const bool sameRow = rq.top() < rp.bottom() && rp.top() < rq.bottom();
        return sameRow ? rp.left() < rq.left() : rp.top() < rq.top();
    };
    for (int i = 1; i < visited.size(); ++i) {
        QWidget *a = visited[i - 1], *b = visited[i];
        QLayout *l = layoutHolding(a);
        if (!l || l != layoutHolding(b))
            continue;
        if (before(b, a))
            faults << QStringLiteral("Tab goes back from %1 to %2").arg(nameOf(a), nameOf(b));
        for (int k = 0; k < l->count(); ++k) {
            QWidget *c = l->itemAt(k)->widget();
            if (c && c != a && c != b && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus)
                && !visited.mid(0, i).contains(c) && before(a, c) && before(c, b))
                faults << QStringLiteral("Tab skips %1 from %2 to %3").arg(nameOf(c), nameOf(a), nameOf(b));
        }
    }
    // a read-only field holds nothing to type: Tab passes it by; a frame or
    // a scroll area holds nothing for the keys at all
    for (QWidget *v : visited) {
        if (!TakesInput(v))
            faults << QStringLiteral("Tab stops on %1, which takes no input").arg(nameOf(v));
        auto *e = qobject_cast<QLineEdit *>(v);
        auto *t = qobject_cast<QPlainTextEdit *>(v);
        if ((e && e->isReadOnly()) || (t && t->isReadOnly()))
            faults << QStringLiteral("Tab stops on the read-only %1").arg(nameOf(v));
    }
    for (QWidget *f : visibleFields(window)) {
        if (!visited.contains(f))
            faults << QStringLiteral("Tab never reaches %1").arg(nameOf(f));
        if (auto *m = qobject_cast<QPlainTextEdit *>(f); m && m->toPlainText().contains(QLatin1Char('\t')))
            faults << QStringLiteral("Tab typed into %1").arg(nameOf(f));
    }
    return faults;
}

// The button that leaves the window without a change.
QPushButton *backButton(QWidget *window)
{
    for (const QString &caption : {QStringLiteral("返回"), QStringLiteral("取消"), QStringLiteral("关闭[&C]"),
                                   QStringLiteral("退出"), QStringLiteral("关闭&C ")})
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->isVisible() && b->isEnabled() && b->text() == caption)
                return b;
    return nullptr;
}

// Enter on the focused back button: the window must go.
QString enterFault(QWidget *window)
{
    QPointer<QWidget> w(window);
    QPushButton *back = backButton(window);
    if (!back)
        return QString();
    window->window()->activateWindow();
    QTest::qWaitForWindowActive(window->window(), 1000);
    back->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != back)
        return QStringLiteral("back button takes no focus");
    QTest::keyClick(back, Qt::Key_Return);
    QCoreApplication::processEvents();
    return w && w->isVisible() ? QStringLiteral("Enter on the focused %1 did not press it").arg(nameOf(back)) : QString();
}

bool isEntryDialog(QWidget *w)
{
    return qobject_cast<QDialog *>(w) && !w->inherits("PickListDialog") && !w->inherits("TBrDateForm")
           && !w->inherits("ReportPreview") && !w->inherits("ReportDesigner") && !w->inherits("FolderChooser")
           && !QByteArray(w->metaObject()->className()).startsWith('Q') && !visibleFields(w).isEmpty();
}

// Controls out of reach: a visible control of the window that is not whole
// inside area (global coordinates) or inside its parents, unless a scroll
// area holds it (that brings it into view); and fields squeezed below the
// width their layout asks for them and the room of 8 digits.
QStringList reachFaults(QWidget *window, const QRect &area)
{
    QStringList faults;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(w->focusPolicy() & Qt::TabFocus) || w->parentWidget()->inherits("QComboBox")
            || w->parentWidget()->inherits("QAbstractSpinBox"))
            continue;
        bool scrolled = false;
        QRect seen(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (QWidget *p = w->parentWidget(); p && p != window->parentWidget(); p = p->parentWidget()) {
            if (qobject_cast<QScrollArea *>(p))
                scrolled = true;
            seen &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
        }
        if (scrolled)
            continue;
        const QRect whole(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!area.contains(whole) || seen != whole)
            faults << QStringLiteral("%1 at %2,%3 %4x%5 is not whole inside %6x%7")
                          .arg(nameOf(w)).arg(whole.x() - area.x()).arg(whole.y() - area.y())
                          .arg(whole.width()).arg(whole.height()).arg(area.width()).arg(area.height());
        // narrow sum fields in a row are laid out so; a name or an amount never has less than 8 digits' room
        if (isField(w) && w->width() < qMin(w->sizeHint().width(), w->maximumWidth())
            && textRoom(w) < w->fontMetrics().horizontalAdvance(QStringLiteral("88888888")))
            faults << QStringLiteral("field %1 squeezed to %2 of %3 pixels").arg(nameOf(w)).arg(w->width()).arg(w->sizeHint().width());
    }
    return faults;
}

// Tab through a scroll area that does not show all it holds (a query bar on a
// small screen): every control it reaches comes whole into view.
QStringList tabIntoViewFaults(QWidget *window)
{
    QStringList faults;
    for (QScrollArea *a : window->findChildren<QScrollArea *>()) {
        if (!a->isVisible() || !a->horizontalScrollBar()->isVisible())
            continue;
        const QVector<QWidget *> order = FormKit::readingOrder(a->widget());
        if (order.isEmpty())
            continue;
        window->window()->activateWindow();
        QTest::qWaitForWindowActive(window->window(), 1000);
        order.first()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < order.size(); ++i) {
            QWidget *now = QApplication::focusWidget();
            if (!now || !a->widget()->isAncestorOf(now))
                break;
            const QRect r(now->mapTo(a->viewport(), QPoint(0, 0)), now->size());
            if (!a->viewport()->rect().contains(r))
                faults << QStringLiteral("Tab leaves %1 out of view").arg(nameOf(now));
            QTest::keyClick(now, Qt::Key_Tab);
        }
    }
    return faults;
}

// Enter in a field of the query bar runs the window's query, as its button
// "查询" (or "统计") does.
QStringList queryEnterFaults(QWidget *window)
{
    QStringList faults;
    QPushButton *query = nullptr;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && (b->text() == QStringLiteral("查询") || b->text() == QStringLiteral("统计")))
            query = b;
    if (!query)
        return faults;
    QWidget *bar = query->parentWidget();
    int runs = 0;
    const QMetaObject::Connection counting = QObject::connect(query, &QPushButton::clicked, [&runs] { ++runs; });
    for (QWidget *f : bar->findChildren<QWidget *>()) {
        auto *e = qobject_cast<QLineEdit *>(f);
        auto *c = qobject_cast<QComboBox *>(f);
        if (e && (e->isReadOnly() || e->parentWidget()->inherits("QComboBox")))
            continue;
        if ((!e && !(c && c->isEditable())) || !f->isVisible() || !f->isEnabled())
            continue;
        const int before = runs;
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return);
        if (runs != before + 1)
            faults << QStringLiteral("Enter in %1 runs no query").arg(nameOf(f));
    }
    QObject::disconnect(counting);
    return faults;
}

// The checks of a modal dialog, on the screen it stands on.
QStringList dialogFaults(QWidget *d)
{
    QStringList faults;
    const QRect screen = d->screen()->availableGeometry();
    if (d->frameGeometry().width() > screen.width() || d->frameGeometry().height() > screen.height()
        || d->minimumSizeHint().width() > screen.width())
        faults << QStringLiteral("%1x%2 (needs %3) on a screen of %4x%5")
                      .arg(d->width()).arg(d->height()).arg(d->minimumSizeHint().width())
                      .arg(screen.width()).arg(screen.height());
    // below 1366 pixels the student editor may scroll sideways
    for (QScrollArea *a : d->findChildren<QScrollArea *>())
        if (a->isVisible() && a->horizontalScrollBar()->isVisible() && screen.width() >= 1366)
            faults << QStringLiteral("horizontal scrollbar: content needs %1x%2, shows %3x%4 in a dialog of %5x%6")
                          .arg(a->widget()->minimumSizeHint().width()).arg(a->widget()->minimumSizeHint().height())
                          .arg(a->viewport()->width()).arg(a->viewport()->height()).arg(d->width()).arg(d->height());
    faults << idFaults(d);
    faults << columnFaults(d);
    faults << fieldTextFaults(d);
    faults << reachFaults(d, screen);
    if (isEntryDialog(d)) {
        QWidget *first = topLeftField(d);
        if (QApplication::focusWidget() != first)
            faults << QStringLiteral("opens on %1, not on %2").arg(nameOf(QApplication::focusWidget()), nameOf(first));
        const QSize before = d->size();
        const QList<QWidget *> visited = tabWalk(d);
        faults << tabFaults(d, visited);
        // a ">>>" shown with its field's focus takes no new room
        if (d->size() != before)
            faults << QStringLiteral("grows from %1x%2 to %3x%4 as the focus moves")
                          .arg(before.width()).arg(before.height()).arg(d->width()).arg(d->height());
    }
    faults << tabIntoViewFaults(d);
    return faults;
}

} // namespace

TEST(AllWindows, EveryItemOpensItsWindowWithoutAnError)
{
    TempProgram tp;
    CurrentOperatorCode = QStringLiteral("admin");
    CurrentOperatorId = QStringLiteral("001");
    // a row in each list, so that 修改 opens its dialog too
    // the usual long values of the fields: every list must show them whole
    tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,xb,bkcx,bmrq,xfje,sflq,dabh,lxdh,gddh,jtaddr) "
                           "values('张三','110101199003074512','男','C1',:d,3800,'否','410100123456','13803712345',"
                           "'0371-66668888','河南省郑州市金水区农业路东段16号院3号楼')"),
            {{QStringLiteral("d"), QDate::currentDate().addYears(-4)}});
    const QVariantHash today{{QStringLiteral("d"), QDate::currentDate()}};
    for (const char *sql : {
             "insert into jx_jlb(jlbh,Jlxm,Xb,Sgrq,Zzzt,Jzbh,Sfzh,Sfjl) values('JL26062000100001','李四','男',:d,'在职',"
             "'410105198812120035','110101198001011234','是')",
             "insert into jx_clb(cphm,syr,Djrq,Cjh,Fdjh) values('豫A1234','李四',:d,'LSVAM4187C2184816','BJ4G15B12345678')",
             "insert into jx_xtbmb(xtbm,bmmc,bz) values('01','中国人民财产保险股份有限公司郑州分公司','保险公司')",
             "insert into cl_yjjlb(fs,Cphm,Njh,Njrq,Dqrq) values('年检','豫A1234','NJ1',:d,:d)",
             "insert into cl_bxjlb(Cphm,Bsdh,Tbrq,Bszl,Bsgsmc,Tbje,Dqrq) values('豫A1234','PDAA202341010000012345',:d,"
             "'商业保险','中国人民财产保险股份有限公司郑州分公司',100,:d)",
             "insert into cl_wbjlb(Cphm,Xlcmc,Sxrq,sfje) values('豫A1234','修理厂',:d,50)",
             "insert into x_khqkmxb(zddh,khmc,qkje,whkje,yghrq,djrq) values('QK26062000100001','张三',100,100,:d,:d)",
             "insert into jx_fybzc(djh,djrq,sqr,fylx,je,zje) values('ZC1',:d,'李四','工资',10,10)",
             "insert into x_txb(sfzh,xyxm,drq,tkje) values('110101199003074512','张三',:d,10)",
             "insert into jx_hgtjb(djh,jlxm,kmmc,fdmc,zrs,hgrs,whgrs,hgl,drq) values('HG1','李四','科目2','本校',2,1,1,50,:d)"})
        tp.exec(QString::fromUtf8(sql), today);
    Msg::setAnswerer([](const Msg::Shown &) { return false; });
    TFormmainjx main;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // 1366×768, and as CTest runs it again, 1024×768 and 1366×768 at 125 %
    ASSERT_TRUE(QList<QSize>({QSize(1366, 768), QSize(1024, 768), QSize(1093, 614)}).contains(screen.size()))
        << "run on a screen of tests/data";
    main.setGeometry(screen);
    main.show();
    main.loginTimer()->stop();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QSet<QString> listWindowsSeen;
    QStringList faults;
    auto note = [&faults](const QString &window, const QStringList &found) {
        for (const QString &f : found)
            faults << window + QStringLiteral(": ") + f;
    };

    // Modal windows are checked once they are active, then left by Enter on
    // their back button (or closed).
    int modalsSeen = 0;
    QSet<QString> dialogsChecked;
    QPointer<QWidget> waiting;
    int waited = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (w != waiting) {
            waiting = w;
            waited = 0;
        }
        // checks need the dialog to hold the keyboard
        if (QApplication::activeWindow() != w && ++waited < 25)
            return;
        ++modalsSeen;
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (!cls.startsWith(QLatin1Char('Q'))) {
            dialogsChecked << cls;
            note(cls, dialogFaults(w));
            note(cls, QStringList{enterFault(w)}.filter(QRegularExpression(QStringLiteral("."))));
        }
        if (w->isVisible()) {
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
            QMdiSubWindow *frame = main.mdiArea()->subWindowList().first();
            QWidget *w = frame->widget();
            const QString cls = QString::fromLatin1(w->metaObject()->className());
            const QSize workspace = main.mdiArea()->viewport()->size();
            if (const Layout *l = layoutOf(cls)) {
                listWindowsSeen << cls;
                const QString fault = layoutFault(w, *l, workspace.width());
                if (l->pending)
                    EXPECT_FALSE(fault.isEmpty()) << cls.toStdString() << " is laid out now: take off its pending mark";
                else
                    EXPECT_TRUE(fault.isEmpty()) << cls.toStdString() << ": " << fault.toStdString();
            }
            if (!QRect(QPoint(0, 0), workspace).contains(frame->geometry()))
                faults << cls + QStringLiteral(": frame %1x%2 at %3,%4 runs out of the workspace %5x%6")
                                    .arg(frame->width()).arg(frame->height()).arg(frame->x()).arg(frame->y())
                                    .arg(workspace.width()).arg(workspace.height());
            // a window of its own size shows every column, or is as wide as the workspace
            if (!frame->isMaximized())
                for (QTableView *v : w->findChildren<QTableView *>())
                    if (v->isVisible() && v->horizontalScrollBar()->isVisible()
                        && frame->geometry().right() < workspace.width() - 2)
                        faults << cls + QStringLiteral(": opens too narrow for the columns of ") + nameOf(v);
            note(cls, reachFaults(w, QRect(main.mdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), workspace)));
            note(cls, tabIntoViewFaults(w));
            note(cls, idFaults(w));
            note(cls, columnFaults(w));
            note(cls, fieldTextFaults(w));
            note(cls, tabOutFaults(w));
            note(cls, stopFaults(w));
            note(cls, queryEnterFaults(w));
            // the dialogs of its buttons
            for (QPushButton *b : w->findChildren<QPushButton *>())
                for (const char *opener : {"新增", "修改", "新增还款", "退款", "详细信息"})
                    if (b->isVisible() && b->isEnabled() && b->text() == QString::fromUtf8(opener)) {
                        b->click();
                        QCoreApplication::processEvents();
                    }
            if (main.mdiArea()->subWindowList().contains(frame)) {
                const QString enter = enterFault(w);
                if (!enter.isEmpty())
                    faults << cls + QStringLiteral(": ") + enter;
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
    // the entry dialogs of the vehicle records, among others, were reached
    for (const char *d : {"TFormxznj", "TFormxgnj", "TFormxzbx", "TFormxgbx", "TFormxzwb", "TFormxgwb", "TFormxzcl2",
                          "TFormxgcl2", "TFormxzjl", "TFormxgjl", "TFormxzhgl", "TFormbjtx", "TFormqkdj", "TFormxzhk",
                          "TFormxzfy", "TFormxzxyqk"})
        EXPECT_TRUE(dialogsChecked.contains(QLatin1String(d))) << d << " was not opened";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The pick lists of students and customers show an ID-card number whole.
TEST(AllWindows, PickListsShowIdNumbersWhole)
{
    TempProgram tp;
    tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,lxdh,bkcx) values('张三','41010519900307451X','13800000001','C1')"));
    for (db::Query *q : {&dbhouse->qdcxy, &dbhouse->qty}) {
        q->close();
        q->setSql(QStringLiteral("select * from xjx_xyb order by iid"));
        q->open();
    }
    std::unique_ptr<QDialog> lists[] = {std::make_unique<TFormdcxy>(nullptr), std::make_unique<Tformdcxyxx>(nullptr)};
    for (auto &d : lists) {
        SCOPED_TRACE(d->metaObject()->className());
        d->show();
        QCoreApplication::processEvents();
        const QStringList faults = idFaults(d.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        d->close();
    }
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

namespace {

// The main window of the tests below, logged in on the 1366×768 screen.
struct MainOnScreen {
    TFormmainjx main;
    MainOnScreen()
    {
        CurrentOperatorCode = QStringLiteral("admin");
        CurrentOperatorId = QStringLiteral("001");
        main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        main.show();
        main.loginTimer()->stop();
        main.activateWindow();
        QTest::qWaitForWindowActive(&main);
    }
    ~MainOnScreen()
    {
        CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Msg::setAnswerer(nullptr);
    }
    QWidget *child() const
    {
        const auto frames = main.mdiArea()->subWindowList();
        return frames.isEmpty() ? nullptr : frames.first()->widget();
    }
};

void addStudent(TempProgram &tp, const QString &name, const QString &id)
{
    tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,xb,bkcx,bmrq,xfje,sflq) values(:m,:s,'男','C1',:d,3800,'否')"),
            {{QStringLiteral("m"), name}, {QStringLiteral("s"), id}, {QStringLiteral("d"), QDate::currentDate()}});
}

} // namespace

// A student picked with the arrow keys in the register opens with Enter.
TEST(AllWindows, EnterOnARegisterRowOpensTheEditorOnThatStudent)
{
    TempProgram tp;
    addStudent(tp, QStringLiteral("李四"), QStringLiteral("110101199003074512"));
    addStudent(tp, QStringLiteral("王五"), QStringLiteral("110101199003074539"));
    StudentNameOrder::bringUpToDate(tp.conn());
    MainOnScreen on;
    Dispatch(QStringLiteral("s_xydj"));
    QCoreApplication::processEvents();
    QWidget *w = on.child();
    ASSERT_NE(w, nullptr);
    auto *grid = qobject_cast<QTableView *>(mainList(w));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    const QString first = grid->model()->data(grid->model()->index(0, 2)).toString();
    QTest::keyClick(grid, Qt::Key_Down);
    const QString second = grid->model()->data(grid->model()->index(1, 2)).toString();
    ASSERT_NE(first, second);
    QString opened;
    whenModal([&](QWidget *d) {
        if (auto *name = d->findChild<QLineEdit *>(QStringLiteral("Edit1")))
            opened = name->text();
        d->close();
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(opened, second);
}

// ↓ in an empty combo gives its first item: in the student editor, the receipt
// and the pass-rate dialog; a school with one class type chooses it and the
// tuition follows.
TEST(AllWindows, DownInEveryEmptyComboGivesItsFirstItem)
{
    TempProgram tp;
    tp.exec(QStringLiteral("insert into jx_bjb(bjmc,dj) values('普通班',3800)"));
    tp.exec(QStringLiteral("insert into jx_hgtjb(djh,jlxm,kmmc,fdmc,zrs,hgrs,whgrs,hgl,drq) "
                           "values('HG1','李四','科目2','本校',2,1,1,50,:d)"),
            {{QStringLiteral("d"), QDate::currentDate()}});
    MainOnScreen on;
    Msg::setAnswerer([](const Msg::Shown &) { return true; });
    struct Case {
        const char *open;       // the menu item
        const char *button;     // the button of its window that opens the dialog; empty: the item does
        const char *dialog;
        const char *tuition;    // the field the class type fills
    };
    const Case cases[] = {
        {"s_xydj", "新增", "TFormxzxyqk", "Edit8"},
        {"N13", "", "TFormxysfgl", "Edit42"},
        {"N15", "新增", "TFormxzhgl", ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dialog);
        QStringList tried;
        QStringList faults;
        whenModal([&](QWidget *d) {
            EXPECT_EQ(QString::fromLatin1(d->metaObject()->className()), QLatin1String(k.dialog));
            d->activateWindow();
            QTest::qWaitForWindowActive(d, 1000);
            for (QComboBox *c : d->findChildren<QComboBox *>()) {
                if (!c->isVisible() || !c->isEnabled() || c->count() == 0 || !c->currentText().isEmpty())
                    continue;
                tried << c->objectName();
                c->setFocus();
                QTest::keyClick(c, Qt::Key_Down);
                if (c->currentText() != c->itemText(0))
                    faults << QStringLiteral("%1 gives \"%2\"").arg(c->objectName(), c->currentText());
                if (c->currentText() == QStringLiteral("普通班") && *k.tuition) {
                    const QString fee = d->findChild<QLineEdit *>(QString::fromLatin1(k.tuition))->text();
                    if (fee != QStringLiteral("3800"))
                        faults << QStringLiteral("the tuition reads \"%1\"").arg(fee);
                }
            }
            d->close();
        });
        Dispatch(QString::fromLatin1(k.open));
        QCoreApplication::processEvents();
        if (*k.button)
            for (QPushButton *b : on.child()->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QString::fromUtf8(k.button)) {
                    b->click();
                    break;
                }
        EXPECT_FALSE(tried.isEmpty());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        CloseChildForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The fields that hold long values show the longest usual one whole at 1366×768.
TEST(AllWindows, FieldsShowTheirLongestUsualValueWhole)
{
    TempProgram tp;
    const QString insurer = QStringLiteral("中国人民财产保险股份有限公司郑州分公司");
    tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values('01',:m,'保险公司')"), {{QStringLiteral("m"), insurer}});
    tp.exec(QStringLiteral("insert into jx_jlb(jlbh,Jlxm,Sfjl) values('JL1','阿依古丽·买买提','是')"));
    MainOnScreen on;
    const QString day = QStringLiteral("2026-06-20");
    const struct {
        std::function<QDialog *()> make;
        const char *field;
        QString value;
    } cases[] = {
        {[] { return new TFormxzjl; }, "Edit5", QStringLiteral("410105198812120035")},
        {[] { return new TFormxgjl; }, "Edit5", QStringLiteral("410105198812120035")},
        {[] { return new TFormxzcl2; }, "Cjh", QStringLiteral("LSVAM4187C2184816")},
        {[] { return new TFormxzcl2; }, "syr", QStringLiteral("阿依古丽·买买提")},
        {[] { return new TFormxgcl2; }, "Cjh", QStringLiteral("LSVAM4187C2184816")},
        {[] { return new TFormxgcl2; }, "syr", QStringLiteral("阿依古丽·买买提")},
        {[] { return new TFormxzbx; }, "Bsgsmc", insurer},
        {[] { return new TFormxgbx; }, "Bsgsmc", insurer},
        {[] { return new TFormxzxyqk; }, "Edit2", QStringLiteral("河南省郑州市金水区农业路东段16号院3号楼")},
        // a result box of 科目1 and 科目4 as wide as its caption, as those of 科目2 and 科目3
        {[] { return new TFormxzxyqk; }, "ComboBox7", QStringLiteral("是否及格")},
        {[] { return new TFormxzxyqk; }, "ComboBox16", QStringLiteral("是否及格")},
        {[] { return new TFormxyjftj; }, "Edit2", day},
        {[] { return new TFormxyjftj; }, "Edit3", day},
    };
    for (const auto &k : cases) {
        std::unique_ptr<QDialog> d(k.make());
        SCOPED_TRACE(std::string(d->metaObject()->className()) + " " + k.field);
        d->show();
        QCoreApplication::processEvents();
        QWidget *f = d->findChild<QWidget *>(QString::fromLatin1(k.field));
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isVisible());
        EXPECT_GE(textRoom(f), f->fontMetrics().horizontalAdvance(k.value));
        EXPECT_LE(d->frameGeometry().width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    }
}
