#pragma once
// The one list window: a query bar of edits and buttons (scrolling sideways
// where the window is narrower than the bar), the grid over the
// list's data-module query and a status bar of panels. It opens maximised in
// the main window, closes its list query when it goes, and recomputes its
// totals after every change it makes or hands off to a dialog.
//
// A window states its statements, columns and dialogs: it builds the bar with
// addSearchEdit/addDateEdit/addButton, binds DBGrid1 with setQuery, overrides
// refreshTotals() when it shows more than the record count, and runs its
// dialogs through runDialog() and its deletes through deleteCurrent().

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <tuple>

class DbGrid;
class PanelBar;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Tdbhouse;
namespace db {
class Query;
}

class ListWindow : public QWidget {
    Q_OBJECT
public:
    using ListMember = db::Query Tdbhouse::*;

    struct Setup {
        ListMember list = nullptr;
        QString objectName;
        QString title;
        QString gridName = QStringLiteral("DBGrid1");
        QString statusName = QStringLiteral("StatusBar1");
        // The status panels' first texts; empty: no status bar.
        QStringList panels = {QStringLiteral("记录数："), QString()};
        // The panels' objectNames; empty: "<statusName>_<index>".
        QStringList panelNames;
        // The panel that shows the record count by default; -1: none.
        int countPanel = 1;
        bool maximised = true;
        // When set, the query bar sits in a group box of that title (objectName GroupBox1).
        QString queryGroup;
        // The list field that SelectedRowId holds, for re-locating the row.
        QString rowIdField = QStringLiteral("iid");
        // The first size of a window that is not maximised; empty: what its layout asks.
        QSize size;
    };

    // The row a list shows after a dialog: the one current before it (and
    // remembered as SelectedRowId), or wherever the reopened list stands.
    enum class Relocate { CurrentRow, None };

    ~ListWindow() override;

    DbGrid *DBGrid1;
    PanelBar *StatusBar1; // nullptr when the window has no panels
    QGroupBox *GroupBox1 = nullptr; // the query bar's group box, when it has one

    // The list query of the data module.
    db::Query &list() const;
    // The list is open and holds rows: the condition of modify, delete and export.
    bool listHasRows() const;

    // After the list query was reopened or closed: the grid shows it and the
    // totals are fresh.
    void listReopened();
    // The status panels. By default the record count of the list.
    virtual void refreshTotals();

    // Remembers the current row's id (SelectedRowId) for re-locating; the
    // list does so whenever its current row changes.
    void rememberCurrentRow();
    // Makes the remembered row current when it is still listed; else
    // SelectedRowId names the row the list stands on.
    bool relocate();

    // The stored row of the current record, read from table by the row id
    // (keyField, else Setup::rowIdField, else iid): what an editor fills its fields from, as
    // the list's copy may be older than a save made in another window.
    // nullptr, after a message, when the list is empty or the record is gone.
    db::Query *storedCurrent(const QString &table, const QString &keyField = QString());

    // Runs a modal dialog that may change the list; afterwards the grid shows
    // the list again on the row that was current, and the totals are fresh.
    int runDialog(QDialog &dialog, Relocate relocateTo = Relocate::CurrentRow);
    // The delete of the current row: nothing on an empty list; the question
    // (default answer No); remove(); then the list's reopen(). The totals
    // follow whatever happened. True when remove() ran.
    bool deleteCurrent(const QString &question, const std::function<void()> &remove,
                       const std::function<void()> &reopen);

protected:
    ListWindow(const Setup &setup, QWidget *parent);

    // The row of the query bar; addQueryRow() starts another under it.
    QHBoxLayout *queryBar() const { return m_bar; }
    QHBoxLayout *addQueryRow();
    // The window's column: bar rows, then the grid (stretching), then the status bar.
    QVBoxLayout *body() const { return m_body; }

    // fitDigits as FormKit::edit: 18 for a field that takes an ID-card number.
    QLineEdit *addSearchEdit(const QString &name, const QString &caption, int fitDigits = 0);
    // A date edit with its ">>>" button (shown while the edit is entered).
    QLineEdit *addDateEdit(const QString &name, const QString &buttonName, const QString &caption);
    // A "from" and a "to" date edit with their ">>>" buttons; a day picked for
    // "from" moves the focus to "to". names and result: from edit, from button,
    // to edit, to button (std::tie them to the window's members).
    using DateRange = std::tuple<QLineEdit *, QPushButton *, QLineEdit *, QPushButton *>;
    DateRange addDateRange(const QString &fromCaption, const QString &toCaption, const QStringList &names);
    // row: a row from addQueryRow(); by default the first row of the bar.
    QPushButton *addButton(const QString &name, const QString &caption, QHBoxLayout *row = nullptr);
    void addToBar(QWidget *widget);
    // A widget to the right of the query bars (a photo), so the grid below keeps the full width.
    void putBesideBars(QWidget *widget);
    // Puts the grid into a group box of that title, in the grid's place.
    QGroupBox *putGridInGroup(const QString &title, const QString &groupName);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Runs once, when the window is first shown (guarded: a failure shows its message).
    virtual void firstShown() {}
    // What the window shows beside the list (a photo, lines, repayments) for
    // the current row, whichever way it became current; also when the list
    // has no row. Guarded: a failure shows its message.
    virtual void showCurrentRow() {}
    // The button Enter in a field of the query bar presses; by default the
    // bar's button "查询".
    void setQueryButton(QPushButton *button) { m_queryButton = button; }

private:
    Setup m_setup;
    QVBoxLayout *m_body;
    QHBoxLayout *m_top; // the bars and what stands beside them
    QVBoxLayout *m_bars;
    QHBoxLayout *m_bar;
    QWidget *m_strip; // the query bars
    QPushButton *m_queryButton = nullptr;
    bool m_shown = false;
    bool m_closed = false;
    std::unique_ptr<db::Query> m_stored;
};
