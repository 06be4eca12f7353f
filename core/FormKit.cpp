/*
 * Builds the named controls, form rows and bars that windows are made of, and sets how the
 * keyboard moves through them. The builder functions create widgets under a given parent, while
 * the behaviours are small event filters owned by a widget or by the application, so no caller has
 * to delete them. The application-wide filter reacts to a window's first show: it walks the
 * layouts into a reading order, strings the Tab chain along it and focuses the first field. That
 * walk happens once per window, so controls belong in their layouts before the window is shown. A
 * dynamic property on each read-only field remembers its old focus policy; the filter and the
 * ordering code both read it.
 */
#include "core/FormKit.h"

#include "core/ProgressThrottle.h"
#include "core/TypicalValues.h"
#include "core/helpers/DateField.h"
#include "core/helpers/Money.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <memory>

namespace {

// An Enter (or the keypad's Enter) pressed without Shift, Ctrl or Alt.
bool plainEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
           && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The filter is a child of the chain's first widget and goes when that widget goes, even if the
// others live on. The chain must have at least one entry and no null ones; enterMovesFocus checks
// only for the empty chain.
class EnterChain : public QObject {
public:
    EnterChain(const QVector<QWidget *> &chain, bool swallowLast) : QObject(chain.first()), m_swallowLast(swallowLast)
    {
        for (QWidget *w : chain) {
            m_chain << w;
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        // Modifiers are not looked at here, unlike in plainEnter: Shift+Enter moves the focus too.
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        // The first match counts, so a widget listed twice moves on from its first place: in a
        // chain a, b, a, Enter goes from a to b, back to a and then to b again.
        const int i = m_chain.indexOf(qobject_cast<QWidget *>(watched));
        if (i < 0)
            return false;
        // In a chain of three the last widget has index 2, and 2 + 1 >= 3. Returning true ends the
        // key here; false lets the widget handle it and perhaps pass it to its dialog.
        if (i + 1 >= m_chain.size())
            return m_swallowLast;
        // The next widget may have been destroyed since, which leaves its pointer null: the focus
        // then stays, but the key is still swallowed.
        if (m_chain[i + 1])
            m_chain[i + 1]->setFocus(Qt::TabFocusReason);
        // the key must not also press the dialog's default button
        return true;
    }

private:
    QVector<QPointer<QWidget>> m_chain;
    bool m_swallowLast;
};

// The edits and combos are looked up once, in the constructor. A field added to the area later, or
// a combo made editable later, does not press the button.
class EnterPresses : public QObject {
public:
    EnterPresses(QWidget *area, QPushButton *button) : QObject(button), m_button(button)
    {
        for (QLineEdit *e : area->findChildren<QLineEdit *>())
            e->installEventFilter(this);
        for (QComboBox *c : area->findChildren<QComboBox *>())
            if (c->isEditable())
                c->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Holding Enter down presses the button once; the repeats go on to the field.
        if (!plainEnter(event) || static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return false;
        // For a combo this cast gives null, so the read-only test applies to line edits only.
        auto *e = qobject_cast<QLineEdit *>(watched);
        if (e && e->isReadOnly())
            return false;
        // With the button gone, disabled or hidden the key is not taken, and the field deals with
        // it as if there were no filter.
        if (!m_button || !m_button->isEnabled() || !m_button->isVisible())
            return false;
        m_button->click();
        return true;
    }

private:
    QPointer<QPushButton> m_button;
};

// A read-only field is no Tab stop: the operator cannot type there, and a
// miscounted Tab should not land on it. A click still focuses it for copying.
// The Tab focus it had comes back when it becomes editable, in its place of
// the chain.
bool isTextField(QObject *o)
{
    return qobject_cast<QLineEdit *>(o) || qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o)
           || qobject_cast<QAbstractSpinBox *>(o);
}

// Kinds of widget not tested here, a combo or a button for example, count as not read-only, so
// applyReadOnlyTabStop leaves them alone.
bool readOnlyField(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->isReadOnly();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return t->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->isReadOnly();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return s->isReadOnly();
    return false;
}

// The focus policy a field had before it lost its Tab stop. The property exists only while the
// field is out of the Tab chain, so its mere presence tells tabControl that the field belongs
// there.
const char *const kTabPolicy = "kitTabPolicy";

// May be called any number of times. A field with StrongFocus (11) that turns read-only keeps 11
// in the property and gets ClickFocus (2); a second call finds the property and does not overwrite
// 11 with 2; once the field is editable, 11 is put back.
void applyReadOnlyTabStop(QWidget *w)
{
    const QVariant kept = w->property(kTabPolicy);
    if (readOnlyField(w)) {
        // A field that had no Tab focus to begin with is not recorded, so becoming editable does
        // not give it a stop it never had.
        if (!kept.isValid() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setProperty(kTabPolicy, int(w->focusPolicy()));
            w->setFocusPolicy(Qt::ClickFocus);
        }
    } else if (kept.isValid()) {
        w->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
        // Setting an invalid QVariant removes the property, which lets the next change to
        // read-only record the policy afresh.
        w->setProperty(kTabPolicy, QVariant());
    }
}

// A control of the Tab chain, also while it is read-only.
bool tabControl(QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) || w->property(kTabPolicy).isValid();
}

// Read-only fields count as well, through tabControl. An area with nothing but labels inside gives
// false and keeps its own focus, so the keys can still scroll it.
bool holdsControls(const QScrollArea *area)
{
    if (!area->widget())
        return false;
    const QList<QWidget *> inside = area->widget()->findChildren<QWidget *>();
    return std::any_of(inside.begin(), inside.end(), tabControl);
}

class FocusShows : public QObject {
public:
    FocusShows(QLineEdit *edit, QPushButton *button) : QObject(edit), m_button(button)
    {
        // sizePolicy() returns a copy, so the changed policy has to be set back. This comes before
        // hide(), so that the layout does not close the gap.
        QSizePolicy keep = button->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        button->setSizePolicy(keep);
        button->hide();
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_button)
            return false;
        if (event->type() == QEvent::FocusIn) {
            m_button->show();
        } else if (event->type() == QEvent::FocusOut) {
            // When FocusOut arrives, focusWidget() already names the widget that takes over. If
            // that is the button, it must stay: hiding it would lose the very click that gave it
            // the focus.
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // the picker or a message taking the window's focus is no leaving
            const bool windowChange = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
            if (!windowChange && QApplication::focusWidget() != m_button)
                m_button->hide();
        }
        return false;
    }

private:
    QPointer<QPushButton> m_button;
};

// A status panel: never narrower than its text, so a caption is never cut off.
class Panel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override
    {
        // If the sample sum measures 60 and the frame is 1 wide, the floor is 60 + 2 + 4 = 66: a
        // text that needs 40 gets 66, one that needs 120 keeps 120.
        QSize s = QLabel::minimumSizeHint();
        // an empty panel keeps room for a sum; no more, or a row of them pushes a window off a small screen
        s.setWidth(qMax(fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 2 * frameWidth() + 4, s.width()));
        return s;
    }
};

// A combo never narrower than the usual value given it, while its longest
// item still widens it as the items change.
class KitCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // The usual width only grows: 80 and then 60 leaves 80. updateGeometry makes the layout ask
    // for the size hints again; without it the new width would wait for some other change.
    void widenTo(int width)
    {
        m_usual = qMax(m_usual, width);
        updateGeometry();
    }
    QSize sizeHint() const override { return widened(QComboBox::sizeHint()); }
    QSize minimumSizeHint() const override { return widened(QComboBox::minimumSizeHint()); }

private:
    QSize widened(QSize s) const
    {
        s.setWidth(qMax(s.width(), m_usual));
        return s;
    }
    int m_usual = 0;
};

// The Fixed policy and the hint together hold the size: a box of 120 x 160 with a frame of 1 asks
// for 122 x 162, which leaves exactly 120 x 160 for the picture. Scaled contents stretch the
// picture to that area without keeping its proportions.
class PhotoBox : public QLabel {
public:
    PhotoBox(QWidget *parent, const QSize &box) : QLabel(parent), m_box(box)
    {
        setFrameShape(QFrame::Box);
        setScaledContents(true);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // the picture loaded must not resize the box
    QSize sizeHint() const override { return m_box + QSize(2 * frameWidth(), 2 * frameWidth()); }
    QSize minimumSizeHint() const override { return sizeHint(); }
    QSize box() const { return m_box; }

private:
    QSize m_box;
};


// Declared ahead because the collect functions call one another: a widget leads to its layout, a
// layout to its items, an item to a widget or a nested layout.
void collectLayout(QLayout *layout, QVector<QWidget *> &out);

// Appends the widget, if it is a Tab control, and then the controls inside it. Null is accepted,
// which covers a scroll area without a widget; a child that is a window of its own keeps its own
// order and is left out.
void collectWidget(QWidget *w, QVector<QWidget *> &out)
{
    if (!w || w->isWindow())
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        // The tab widget comes before its pages, so Tab reaches the tabs first. Hidden pages are
        // walked too: the chain is set once and must already hold their controls when the operator
        // turns to them.
        out << tabs;
        for (int i = 0; i < tabs->count(); ++i)
            collectWidget(tabs->widget(i), out);
        return;
    }
    if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            collectWidget(stack->widget(i), out);
        return;
    }
    if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
        // The area itself is not listed, only what it holds.
        collectWidget(scroll->widget(), out);
        return;
    }
    // Read-only fields are listed too although Tab passes them by, so that one made editable later
    // already has its place.
    const bool control = tabControl(w);
    if (control)
        out << w;
    // a container (a group box, a page) lends its place to its controls; a
    // control's own parts (a calendar's buttons) are not looked into
    if (w->layout() && (!control || qobject_cast<QGroupBox *>(w)))
        collectLayout(w->layout(), out);
}

// A spacer has neither a widget nor a layout and adds nothing.
void collectItem(QLayoutItem *item, QVector<QWidget *> &out)
{
    if (!item)
        return;
    if (QWidget *w = item->widget())
        collectWidget(w, out);
    else if (QLayout *l = item->layout())
        collectLayout(l, out);
}

void collectLayout(QLayout *layout, QVector<QWidget *> &out)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        // A grid hands out its items in the order they were added, not where they stand. Items
        // added at (1,0), (0,1), (0,0) come out as (0,0), (0,1), (1,0). An item that spans cells
        // counts by its top left one, and the stable sort keeps two items of the same cell in the
        // order they were added.
        struct Cell { int row, column, index; };
        QVector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.append({row, column, i});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell &c : cells)
            collectItem(grid->itemAt(c.index), out);
        return;
    }
    if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        // In these directions item 0 stands at the far end, so three items are read 2, 1, 0 to
        // follow what is seen from the left or the top.
        const bool backwards = box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop;
        for (int i = 0; i < box->count(); ++i)
            collectItem(box->itemAt(backwards ? box->count() - 1 - i : i), out);
        return;
    }
    // Other layouts, a form layout for instance, are taken in their own item order.
    for (int i = 0; i < layout->count(); ++i)
        collectItem(layout->itemAt(i), out);
}

// A combo counts even when it is not editable, since a choice is made in it; buttons do not, so a
// window does not start on one.
bool isField(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return !e->isReadOnly();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return !t->isReadOnly();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return !s->isReadOnly();
    return qobject_cast<QComboBox *>(w) != nullptr;
}

// The windows of the program: its dialogs, its top-level windows and the
// working windows in the main window; Qt's own dialogs keep their order.
bool isProgramWindow(QWidget *w)
{
    const bool window = w->isWindow() ? (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
                                             && !qobject_cast<QMainWindow *>(w)
                                      : qobject_cast<QMdiSubWindow *>(w->parentWidget()) != nullptr;
    // The class name comes from the meta-object: a subclass declared without Q_OBJECT reports the
    // name of its Qt base and is passed over like Qt's own dialogs.
    return window && !QByteArray(w->metaObject()->className()).startsWith('Q');
}

// A scroll area brings the whole of a control that takes the focus into view,
// not only its text cursor: a field half off a query bar on a small screen
// is no use.
void showFocused(QWidget *w)
{
    // Only the nearest scroll area is moved; the search ends there or at the window.
    for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(p);
        if (!area)
            continue;
        // The area's own parts, such as its scroll bars, are not inside its widget and need no
        // scrolling.
        if (area->widget() && area->widget()->isAncestorOf(w)) {
            // ensureVisible takes a point and a margin around it, so the control is given as its
            // centre and half its size, plus 1 for rounding. A control of 200 x 24 at (300, 10)
            // has its centre at (399, 21) and margins of 101 and 13, which covers 298 to 500
            // across and 8 to 34 down.
            const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
            area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
        }
        return;
    }
}

// Sees the events of the whole application before their receivers do. It must return false for
// what it has not fully handled; only the Enter that clicked a button and the Down that chose a
// first item end here.
class KeyboardRules : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *b = qobject_cast<QPushButton *>(watched);
            auto *k = static_cast<QKeyEvent *>(event);
            if (b && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat()
                && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && b->hasFocus() && b->isEnabled()) {
                b->click();
                return true;
            }
            // Down may arrive at the combo or at the line edit inside an editable one, so an edit
            // is traced to its parent. For an ordinary edit that parent is no combo, the cast
            // gives null and the key goes on.
            if (k->key() == Qt::Key_Down && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                auto *c = qobject_cast<QComboBox *>(watched);
                if (auto *e = qobject_cast<QLineEdit *>(watched))
                    c = qobject_cast<QComboBox *>(e->parentWidget());
                if (c && c->isEnabled() && FormKit::comboDownToFirst(c))
                    return true;
            }
        } else if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            showFocused(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::ReadOnlyChange && isTextField(watched)) {
            applyReadOnlyTabStop(static_cast<QWidget *>(watched));
        } else if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // The mark is set at the first show, so a window hidden and shown again keeps its
            // chain and its focus. Controls added after that need a setReadingOrder call of their
            // own.
            if (!w->property("readingOrderSet").toBool() && isProgramWindow(w)) {
                w->setProperty("readingOrderSet", true);
                FormKit::setReadingOrder(w);
                // This is the child the window would focus, which its own code may have chosen
                // already. The choice stands only if it is an editable field or a combo; a button
                // gives way to the first field.
                QWidget *focus = w->focusWidget();
                if (!focus || !isField(focus))
                    if (QWidget *first = FormKit::firstField(w))
                        first->setFocus(Qt::OtherFocusReason);
            }
        }
        return false;
    }
};

} // namespace

namespace FormKit {

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a QDialog push buttons are auto-default unless told otherwise, and Enter in a field could
    // then press one of them.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &name, int fitDigits)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // a field named after its column shows that column's usual values whole
    if (const QString usual = TypicalValues::of(name); !usual.isEmpty())
        fitText(e, usual);
    // fitText only raises the minimum, so the wider of the usual value and the digits wins.
    if (fitDigits > 0)
        fitText(e, QString(fitDigits, QLatin1Char('8')));
    return e;
}

// Measures the text in the field's present font and lets the style add its frame and arrow, so set
// a special font first. A widget that is neither a combo nor a line edit gives width 0 and is left
// as it is.
void fitText(QWidget *field, const QString &text)
{
    if (text.isEmpty())
        return;
    const QFontMetrics fm = field->fontMetrics();
    const QSize contents(fm.horizontalAdvance(text) + 4, fm.height());
    int width = 0;
    if (auto *c = qobject_cast<QComboBox *>(field)) {
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.frame = c->hasFrame();
        width = c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, c).width();
        // a minimum width would stop the longest item from widening the combo
        if (auto *k = dynamic_cast<KitCombo *>(c)) {
            k->widenTo(width);
            return;
        }
    } else if (auto *e = qobject_cast<QLineEdit *>(field)) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        // The style knows nothing of the text margins, so they are added by hand. A text 100 wide
        // without margins goes in as 100 + 4 + 4 = 108, and the style adds the frame to that.
        const QMargins m = e->textMargins();
        width = e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt,
                                             contents + QSize(m.left() + m.right() + 4, 0), e).width();
    }
    if (width > field->minimumWidth())
        field->setMinimumWidth(width);
}

QLineEdit *passwordEdit(QWidget *parent, const QString &name, int maxLength)
{
    QLineEdit *e = edit(parent, name);
    e->setEchoMode(QLineEdit::Password);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

QComboBox *combo(QWidget *parent, const QString &name, bool editable)
{
    auto *c = new KitCombo(parent);
    c->setObjectName(name);
    // Set before fitText, which asks the style for the width of an editable or a plain combo as
    // the case may be.
    c->setEditable(editable);
    // Text typed and confirmed with Enter stays in the edit and is not added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // the longest entry decides the width, so no code is cut off
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    if (const QString usual = TypicalValues::of(name); !usual.isEmpty())
        fitText(c, usual);
    return c;
}

void fill(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    // Adding to an empty combo makes its first item current, so the index is cleared after the
    // items are in. Signals are not blocked: slots on the combo's changes run during the fill.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

QLabel *label(QWidget *parent, const QString &text, const QString &name)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    return r;
}

// The button is created under the edit's parent, so the edit needs its parent by then. Both
// DateField calls must get the same mode.
QPushButton *dateButton(QLineEdit *edit, const QString &name, bool alwaysShown)
{
    const DateField::Mode mode = alwaysShown ? DateField::AlwaysShown : DateField::ShowOnEnter;
    QPushButton *b = DateField::makeButton(edit->parentWidget(), name, mode);
    DateField::attach(edit, b, mode);
    return b;
}

// Looks for the DateField that is a direct child of the edit. Without one nothing happens, so call
// this after dateButton.
void focusAfterPick(QLineEdit *dateEdit, QWidget *next)
{
    if (auto *field = dateEdit->findChild<DateField *>(QString(), Qt::FindDirectChildrenOnly))
        field->setNext(next);
}

// With column 3 the label goes to 3, the field to 4 and the extra to 5, and column 4 takes the
// stretch. The buddy lets a shortcut in the caption focus the field.
QLabel *addRow(QGridLayout *form, int row, const QString &caption, QWidget *field, QWidget *extra, int column)
{
    auto *l = new QLabel(caption, field->parentWidget());
    l->setBuddy(field);
    form->addWidget(l, row, column);
    form->addWidget(field, row, column + 1);
    if (extra)
        form->addWidget(extra, row, column + 2);
    form->setColumnStretch(column + 1, 1);
    return l;
}

QLabel *photoBox(QWidget *parent, const QString &name, const QSize &box)
{
    auto *l = new PhotoBox(parent, box);
    l->setObjectName(name);
    return l;
}

// A box of 120 x 160 on a screen with ratio 1.5 gives 180 x 240. For a label not made by photoBox
// the present contents area is used, which is right only once the layout has sized it.
QSize photoPixels(const QLabel *box)
{
    const auto *photo = dynamic_cast<const PhotoBox *>(box);
    const QSize logical = photo ? photo->box() : box->contentsRect().size();
    return (QSizeF(logical) * box->devicePixelRatioF()).toSize();
}

void enterMovesFocus(const QVector<QWidget *> &chain, bool swallowLast)
{
    // The filter takes the first widget as its parent, so an empty chain must not reach it.
    if (!chain.isEmpty())
        new EnterChain(chain, swallowLast);
}

void showWhileFocused(QLineEdit *edit, QPushButton *button)
{
    new FocusShows(edit, button);
}

void enterPresses(QWidget *area, QPushButton *button)
{
    new EnterPresses(area, button);
}

// Hidden and disabled controls are included. A null window or one without a layout gives an empty
// list.
QVector<QWidget *> readingOrder(QWidget *window)
{
    QVector<QWidget *> out;
    if (window && window->layout())
        collectLayout(window->layout(), out);
    return out;
}

void setReadingOrder(QWidget *window)
{
    // A scroll area that holds controls is no stop of its own: Tab goes to
    // its controls, and the focus never rests where the keys do nothing.
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        if (holdsControls(area))
            area->setFocusPolicy(Qt::NoFocus);
    const QVector<QWidget *> order = readingOrder(window);
    // Linked in pairs: a, b, c gives a to b, then b to c. With fewer than two controls there is
    // nothing to link.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    for (QWidget *w : window->findChildren<QWidget *>())
        if (isTextField(w))
            applyReadOnlyTabStop(w);
    // a tab character in a memo is never meant; Tab goes on to the next control
    for (QPlainTextEdit *m : window->findChildren<QPlainTextEdit *>())
        m->setTabChangesFocus(true);
    for (QTextEdit *m : window->findChildren<QTextEdit *>())
        m->setTabChangesFocus(true);
}

// isVisibleTo asks whether the field would show if the window did, so this also works before the
// window is on screen, and fields on a tab page not in front are skipped.
QWidget *firstField(QWidget *window)
{
    for (QWidget *w : readingOrder(window))
        if (isField(w) && w->isEnabled() && w->isVisibleTo(window))
            return w;
    return nullptr;
}

void installKeyboard(QApplication &app)
{
    app.installEventFilter(new KeyboardRules(&app));
}

bool comboDownToFirst(QComboBox *combo)
{
    if (combo->count() == 0)
        return false;
    // Three cases lead to the first item: no current item (-1), another item typed over, and the
    // first item typed over or emptied. If the text still matches the current item, false leaves
    // Down to the combo.
    const int at = combo->currentIndex();
    if (at >= 0 && combo->currentText() == combo->itemText(at))
        return false;
    // an empty combo still holding its first item's place: step there as a
    // choice does, so that what follows a change (the tuition of a class type) runs
    if (at == 0) {
        // Setting index 0 while it is already 0 would be no change and send no signal. The blocker
        // ends with this block, so listeners miss the step to -1 and hear the one back to 0.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(-1);
    }
    combo->setCurrentIndex(0);
    return true;
}

std::function<void(int, int)> progressOf(QProgressBar *bar, bool pump)
{
    // Shared, because a std::function may be copied: the copies then keep one common timing. The
    // bar is held by a guarded pointer, so the callback may outlive it.
    auto throttle = std::make_shared<ProgressThrottle>();
    return [bar = QPointer<QProgressBar>(bar), pump, throttle](int done, int total) {
        if (!bar)
            return;
        if (done == 0) {
            bar->setMinimum(0);
            // A total of 0 becomes 1, since a range of 0 to 0 turns a QProgressBar into a busy
            // indicator.
            bar->setMaximum(qMax(total, 1));
        }
        // repainting after every one of thousands of steps costs more than the steps
        if (!throttle->due(done, total))
            return;
        // the last step ends the run: the bar goes back to its start
        bar->setValue(done >= total ? bar->minimum() : done);
        // The events handled here may close the window and destroy the bar, so do not touch it
        // after this; the next call checks the pointer again.
        if (pump) {
            bar->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
}

QProgressBar *progressBar(QWidget *parent, const QString &name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

void resetProgress(QProgressBar *bar)
{
    if (bar)
        bar->setValue(bar->minimum());
}

// The base call comes first, as it fills the text from the model and would overwrite the number.
// The display flag is set by hand because the base leaves it out when the model has no text for
// the cell, and the style would then draw nothing. The number is the row's place in the view's
// model, so it does not travel with a record when rows are reordered.
void RowNumberDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasDisplay;
    option->text = QString::number(index.row() + 1);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignTop;
}

} // namespace FormKit

PanelBar::PanelBar(const QString &objectName, const QStringList &texts, QWidget *parent, const QStringList &names)
    : QStatusBar(parent)
{
    setObjectName(objectName);
    setSizeGripEnabled(false);
    for (int i = 0; i < texts.size(); ++i) {
        auto *l = new Panel(texts.at(i), this);
        // A short list of names is allowed: bar "status" with three texts and the one name "user"
        // gives user, status_1 and status_2.
        l->setObjectName(i < names.size() ? names.at(i) : objectName + QLatin1Char('_') + QString::number(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        addWidget(l, 1);
        m_panels.append(l);
    }
}

QString PanelBar::text(int index) const
{
    // value() gives null for an index out of range, negative ones included: reading then returns
    // an empty text, and setText does nothing.
    QLabel *l = m_panels.value(index);
    return l ? l->text() : QString();
}

void PanelBar::setText(int index, const QString &text)
{
    if (QLabel *l = m_panels.value(index))
        l->setText(text);
}

void PanelBar::setAmount(int index, double amount)
{
    setText(index, AmountText(amount));
}

// The scroll area takes ownership of the strip. Being resizable, it stretches the strip where
// there is room, while the strip's Minimum policy stops it from shrinking below its size hint; the
// rest is then reached by scrolling.
SideScroll::SideScroll(QWidget *strip, QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // the strip's fields never get less than they ask for
    strip->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    strip->setAutoFillBackground(false);
    setWidget(strip);
    viewport()->setAutoFillBackground(false);
    strip->installEventFilter(this);
}

// A strip that asks for 900 needs the bar at a width of 800 and not at 900.
bool SideScroll::needsBar() const
{
    return widget() && width() < widget()->sizeHint().width();
}

// A strip 40 high with a bar of 16 asks for 56, so the bar does not cover the controls. The height
// follows m_bar, which must be brought up to date before each updateGeometry call.
QSize SideScroll::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    QSize s = widget()->sizeHint();
    if (m_bar)
        s.rheight() += horizontalScrollBar()->sizeHint().height();
    return s;
}

QSize SideScroll::minimumSizeHint() const
{
    // The width may shrink to four text heights, 64 for a font 16 high, so a wide strip does not
    // force the window wide. The height does not give way.
    return QSize(qMin(sizeHint().width(), 4 * fontMetrics().height()), sizeHint().height());
}

bool SideScroll::eventFilter(QObject *watched, QEvent *event)
{
    // a control shown or hidden in the strip changes the room it asks for
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        m_bar = needsBar();
        updateGeometry();
    }
    // The base class still gets the event, as it follows its widget's changes through this same
    // filter.
    return QScrollArea::eventFilter(watched, event);
}

void SideScroll::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // A new layout is asked for only when the bar comes or goes. The test depends on the width and
    // the bar changes only the height asked for, so a relayout at the same width does not start
    // another.
    const bool bar = needsBar();
    if (bar != m_bar) {
        m_bar = bar;
        updateGeometry();
    }
}
