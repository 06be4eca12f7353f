#pragma once
// The one set of builders every window is made of: named controls, labelled
// rows in a grid layout, the date ">>>" button, a status bar of named panels,
// Enter moving the focus, the record-number column and the progress bar.
// Everything goes into layouts; no control is given a pixel position.
//
// The keyboard of every window is the form kit's too (installKeyboard): Enter
// on a focused button presses it, Tab follows reading order as the layout
// places the controls, a window starts on its first field, and Tab leaves a
// memo field.

#include <QScrollArea>
#include <QSize>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVector>
#include <functional>

class QApplication;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace FormKit {

// A push button that never becomes the default button by taking the focus.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption);
// fitDigits: the edit is never narrower than that many digits (18 for an ID-card number).
QLineEdit *edit(QWidget *parent, const QString &name, int fitDigits = 0);
// The field (an edit or a combo) is never narrower than that text shown whole:
// the longest usual value of what it holds (TypicalValues).
void fitText(QWidget *field, const QString &text);
// A password edit: digits shown as "*", at most maxLength characters (0: no limit).
QLineEdit *passwordEdit(QWidget *parent, const QString &name, int maxLength = 0);
// Editable by default: a code list that still allows free text.
QComboBox *combo(QWidget *parent, const QString &name, bool editable = true);
// Empties the list and the text, then adds the items.
void fill(QComboBox *combo, const QStringList &items);
QLabel *label(QWidget *parent, const QString &text, const QString &name = QString());
QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption);

// The ">>>" button of a date edit, wired to the date picker; shown only while
// the edit is entered unless alwaysShown.
QPushButton *dateButton(QLineEdit *edit, const QString &name, bool alwaysShown = false);
// After a date was picked into the edit (through its dateButton) the focus
// goes to next: the "to" field after its "from".
void focusAfterPick(QLineEdit *dateEdit, QWidget *next);

// A framed picture box that keeps its size in any layout; the picture is
// scaled into it.
QLabel *photoBox(QWidget *parent, const QString &name, const QSize &box);
// The pixels that fill a photo box on its screen: the size a photo for it is
// decoded to.
QSize photoPixels(const QLabel *box);

// A labelled row of a form: label in column `column`, field next to it and an
// optional extra (a ">>>" button) after the field. The field stretches.
QLabel *addRow(QGridLayout *form, int row, const QString &caption, QWidget *field, QWidget *extra = nullptr,
               int column = 0);

// Enter in one widget of the chain moves the focus to the next. Enter in the
// last one is swallowed when swallowLast, else it goes on (to a default button).
void enterMovesFocus(const QVector<QWidget *> &chain, bool swallowLast = false);
// Enter in an edit or an editable combo of the area presses the button: Enter
// in a query field runs the query.
void enterPresses(QWidget *area, QPushButton *button);
// Shows the button only while the edit (or the button itself) has the focus;
// hidden, it keeps its place, so the form does not move under the pointer.
void showWhileFocused(QLineEdit *edit, QPushButton *button);

// The controls of the window in reading order: as its layouts place them,
// left to right, then top to bottom (a group box's or a page's controls where
// the box stands). Only controls that take the focus by Tab.
QVector<QWidget *> readingOrder(QWidget *window);
// The Tab chain of the window set to its reading order; Tab leaves its memo
// fields and passes its read-only fields by (a click still focuses them), and
// a scroll area that holds controls (a query bar, a long form) is no stop.
// Fields made read-only or editable later follow, by installKeyboard.
void setReadingOrder(QWidget *window);
// The first control of the window an operator types into (edit, list, memo),
// in reading order; nullptr when there is none.
QWidget *firstField(QWidget *window);
// For every window of the program (not Qt's own dialogs), once on the
// application: the reading order and the first field's focus when the window
// is first shown (unless the window put the focus on a field itself), Enter
// pressing the focused push button, a control that takes the focus whole in
// view in its scroll area, and ↓ in a combo that shows none of its
// items (empty, or typed over) giving its first item.
void installKeyboard(QApplication &app);
// ↓ in that combo: its first item when it shows none of them; false when the
// combo's own step applies.
bool comboDownToFirst(QComboBox *combo);

// A batch's progress callback (done, total): the range is set at step 0, the
// value at most every 50 ms, and the bar goes back to its start after the last
// step. pump lets the window repaint when the value is shown (no operator
// input meanwhile).
std::function<void(int, int)> progressOf(QProgressBar *bar, bool pump = false);
// A batch's progress bar, at its start.
QProgressBar *progressBar(QWidget *parent, const QString &name);
// After a run: the bar back at its start.
void resetProgress(QProgressBar *bar);

// The record number of the row (1 for the first), written at the top left of
// a column that has no field.
class RowNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace FormKit

// A status bar of fixed panels, each a sunken label named "<bar>_<index>"
// unless names are given; the panels share the bar's width.
class PanelBar : public QStatusBar {
    Q_OBJECT
public:
    PanelBar(const QString &objectName, const QStringList &texts, QWidget *parent = nullptr,
             const QStringList &names = {});

    QLabel *panel(int index) const { return m_panels.value(index); }
    QString text(int index) const;
    void setText(int index, const QString &text);
    // A sum of amounts, shown to the cent: the engine adds them up in binary.
    void setAmount(int index, double amount);
    int panelCount() const { return int(m_panels.size()); }

private:
    QVector<QLabel *> m_panels;
};

// A strip of controls (a query bar) at its natural width: where its place is
// narrower it scrolls sideways instead of squeezing its fields (the focused
// control comes into view by installKeyboard). As high as the strip, plus
// the scroll bar while that shows.
class SideScroll : public QScrollArea {
    Q_OBJECT
public:
    // strip: the widget that holds the controls, laid out.
    explicit SideScroll(QWidget *strip, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool needsBar() const;
    bool m_bar = false;
};
