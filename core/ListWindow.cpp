/*
 * Builds a window from a Setup record: query bars on top, the grid under them, an optional panel
 * bar at the bottom. The constructor only lays out; the first show event runs the subclass's
 * firstShown() and then brings grid and totals up to date. After that, signals from the grid drive
 * refreshTotals(), rememberCurrentRow() and showCurrentRow(), while dialogs and deletes refresh
 * the grid when they end. SelectedRowId is shared state that a row change overwrites, so a step
 * that wants its old row back must save it first. The list query lives in dbhouse, not in the
 * window.
 */
#include "core/ListWindow.h"

#include "core/ChildWindows.h"
#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/SelectedRowId.h"
#include "core/Tdbhouse.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ListWindow::ListWindow(const Setup &setup, QWidget *parent) : QWidget(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);
    setAttribute(Qt::WA_DeleteOnClose);

    m_body = new QVBoxLayout(this);
    // on a narrow screen the bars scroll sideways; the grid keeps the window's width
    m_strip = new QWidget(this);
    m_top = new QHBoxLayout(m_strip);
    m_top->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(new SideScroll(m_strip, this));
    m_bars = new QVBoxLayout;
    if (setup.queryGroup.isEmpty()) {
        m_top->addLayout(m_bars, 1);
    } else {
        GroupBox1 = new QGroupBox(setup.queryGroup, this);
        GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
        GroupBox1->setLayout(m_bars);
        m_top->addWidget(GroupBox1, 1);
    }
    m_bar = addQueryRow();

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(setup.gridName);
    if (!setup.rowIdField.isEmpty())
        DBGrid1->setRowIdField(setup.rowIdField);
    m_body->addWidget(DBGrid1, 1);
    // the list read again on the operator's return: the totals with it
    connect(DBGrid1, &DbGrid::reread, this, [this] { Msg::guard(this, [this] { refreshTotals(); }); });
    connect(DBGrid1, &DbGrid::currentRowChanged, this, [this] {
        rememberCurrentRow();
        // a window still being built binds its grid before what stands beside it exists
        if (m_shown)
            Msg::guard(this, [this] { showCurrentRow(); });
    });

    if (!setup.maximised && setup.size.isValid())
        resize(setup.size);

    StatusBar1 = nullptr;
    if (!setup.panels.isEmpty()) {
        StatusBar1 = new PanelBar(setup.statusName, setup.panels, this, setup.panelNames);
        m_body->addWidget(StatusBar1);
    }
}

ListWindow::~ListWindow()
{
    // Covers a window destroyed without an accepted close event; m_closed keeps the list from
    // being closed a second time.
    if (dbhouse && m_setup.list && !m_closed)
        list().close();
}

void ListWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted())
        return;
    // the window is freed later; by then the next window may have opened the same list
    m_closed = true;
    if (dbhouse && m_setup.list)
        list().close();
}

db::Query &ListWindow::list() const
{
    // Resolves the member pointer from Setup against the current dbhouse; both must be non-null
    // before this is called, as the closing paths test.
    return dbhouse->*(m_setup.list);
}

bool ListWindow::listHasRows() const
{
    db::Query &q = list();
    return q.isOpen() && !q.isEmpty() && q.recNo() >= 0;
}

void ListWindow::listReopened()
{
    DBGrid1->refresh();
    refreshTotals();
}

void ListWindow::refreshTotals()
{
    if (!StatusBar1 || m_setup.countPanel < 0)
        return;
    db::Query &q = list();
    // A closed list shows blank, not 0, so it can't be mistaken for an open one without rows.
    StatusBar1->setText(m_setup.countPanel, q.isOpen() ? QString::number(q.recordCount()) : QString());
}

void ListWindow::rememberCurrentRow()
{
    // a work table listed without row ids has nothing to remember
    if (!m_setup.rowIdField.isEmpty() && listHasRows() && list().fieldIndex(m_setup.rowIdField) >= 0)
        SelectedRowId = list().value(m_setup.rowIdField).toLongLong();
}

bool ListWindow::relocate()
{
    // A SelectedRowId of 0 counts as nothing remembered. In these cases the current row and
    // SelectedRowId are both left as they are.
    if (m_setup.rowIdField.isEmpty() || SelectedRowId == 0 || !list().isOpen()
        || list().fieldIndex(m_setup.rowIdField) < 0)
        return false;
    if (DBGrid1->locate(m_setup.rowIdField, SelectedRowId))
        return true;
    // The row was not found, so SelectedRowId takes the id of the row the list now stands on; on
    // an empty list it keeps the old id.
    rememberCurrentRow();
    return false;
}

db::Query *ListWindow::storedCurrent(const QString &table, const QString &keyField)
{
    if (!listHasRows())
        return nullptr;
    // The list must hold this field as well as the table, because the list's value is what
    // openStoredRow() searches for.
    const QString key = !keyField.isEmpty()                ? keyField
                        : !m_setup.rowIdField.isEmpty() ? m_setup.rowIdField
                                                        : QStringLiteral("iid");
    bool found = false;
    Msg::guard(this, [&] {
        if (!m_stored)
            m_stored = std::make_unique<db::Query>(&dbhouse->adoacccon);
        found = db::openStoredRow(*m_stored, table, key, list().value(key));
        if (!found) {
            Msg::show(this, QStringLiteral("该记录已不存在，可能已被删除！"));
            // the list shows what is stored again
            DBGrid1->rereadIfStale();
        }
    });
    // The window owns this query and uses it again for each call, so a row returned earlier is
    // replaced by the next call.
    return found ? m_stored.get() : nullptr;
}

int ListWindow::runDialog(QDialog &dialog, Relocate relocateTo)
{
    rememberCurrentRow();
    // the list reopened meanwhile moves its current row, and SelectedRowId with it
    const qint64 back = SelectedRowId;
    const int result = dialog.exec();
    // the dialog may have saved and reopened the list, saved without reopening
    // it, or failed half way
    Msg::guard(this, [this, relocateTo, back] {
        // The stale check comes first; only when it reports false is the plain refresh() needed to
        // bring the grid up to date.
        if (!DBGrid1->rereadIfStale())
            DBGrid1->refresh();
        if (relocateTo == Relocate::CurrentRow) {
            // Must precede relocate(), which searches for whatever SelectedRowId holds at that
            // moment. With Relocate::None the id from the reopened list stands.
            SelectedRowId = back;
            relocate();
        }
        refreshTotals();
    });
    return result;
}

bool ListWindow::deleteCurrent(const QString &question, const std::function<void()> &remove,
                               const std::function<void()> &reopen)
{
    if (!listHasRows())
        return false;
    // Two flags because remove() can throw: tried is then true and removed false, so the list is
    // reopened yet the caller gets false. A refused question leaves both false, and only the grid
    // and totals are refreshed.
    bool tried = false, removed = false;
    Msg::guard(this, [&] {
        if (!Msg::askDestructive(this, question))
            return;
        tried = true;
        remove();
        removed = true;
    });
    // a delete that failed half way may still have changed the rows
    Msg::guard(this, [&] {
        if (tried)
            reopen();
        listReopened();
    });
    return removed;
}

QHBoxLayout *ListWindow::addQueryRow()
{
    auto *row = new QHBoxLayout;
    m_bars->addLayout(row);
    return row;
}

QLineEdit *ListWindow::addSearchEdit(const QString &name, const QString &caption, int fitDigits)
{
    QLineEdit *e = FormKit::edit(this, name, fitDigits);
    QLabel *l = FormKit::label(this, caption);
    l->setBuddy(e);
    m_bar->addWidget(l);
    m_bar->addWidget(e);
    return e;
}

QLineEdit *ListWindow::addDateEdit(const QString &name, const QString &buttonName, const QString &caption)
{
    QLineEdit *e = addSearchEdit(name, caption);
    m_bar->addWidget(FormKit::dateButton(e, buttonName));
    return e;
}

ListWindow::DateRange ListWindow::addDateRange(const QString &fromCaption, const QString &toCaption,
                                               const QStringList &names)
{
    QLineEdit *from = addDateEdit(names.value(0), names.value(1), fromCaption);
    QLineEdit *to = addDateEdit(names.value(2), names.value(3), toCaption);
    FormKit::focusAfterPick(from, to);
    // addDateEdit() returns just the edit, so the buttons are fetched by object name; the names
    // must therefore be present and distinct within the window.
    return {from, findChild<QPushButton *>(names.value(1)), to, findChild<QPushButton *>(names.value(3))};
}

QPushButton *ListWindow::addButton(const QString &name, const QString &caption, QHBoxLayout *row)
{
    QPushButton *b = FormKit::button(this, name, caption);
    (row ? row : m_bar)->addWidget(b);
    return b;
}

void ListWindow::putBesideBars(QWidget *widget)
{
    m_top->addWidget(widget, 0, Qt::AlignTop);
}

void ListWindow::addToBar(QWidget *widget)
{
    m_bar->addWidget(widget);
}

QGroupBox *ListWindow::putGridInGroup(const QString &title, const QString &groupName)
{
    auto *group = new QGroupBox(title, this);
    group->setObjectName(groupName);
    // The group has to take the grid's slot in the column while the grid is still there; only then
    // may the grid move into the group's own layout.
    m_body->replaceWidget(DBGrid1, group);
    auto *inside = new QVBoxLayout(group);
    // the grid still fills the window's width
    inside->setContentsMargins(2, 2, 2, 2);
    inside->addWidget(DBGrid1);
    return group;
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Set before firstShown(), so row changes caused by filling the list there already reach
    // showCurrentRow().
    m_shown = true;
    // Put off until now so the stretch lands after the widgets the subclass constructor added;
    // otherwise later ones would stand to the right of it.
    for (int i = 0; i < m_bars->count(); ++i)
        if (auto *row = qobject_cast<QHBoxLayout *>(m_bars->itemAt(i)->layout()))
            row->addStretch();
    if (m_setup.maximised)
        MaximiseInFrame(this);
    // A button already given through setQueryButton() is kept; otherwise the first one with this
    // caption that is not hidden is taken.
    if (!m_queryButton)
        for (QPushButton *b : m_strip->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("查询") && !b->isHidden()) {
                m_queryButton = b;
                break;
            }
    if (m_queryButton)
        FormKit::enterPresses(m_strip, m_queryButton);
    Msg::guard(this, [this] {
        firstShown();
        listReopened();
    });
    if (!m_setup.maximised)
        ChildWindows::fitColumns(this, DBGrid1, m_setup.size.isValid() ? m_setup.size.height() : height());
}
