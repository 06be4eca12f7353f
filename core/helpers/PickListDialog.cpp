/*
 * Builds and runs a modal pick list from a Setup: the query it points to belongs to the caller and
 * is shared with the grid. The first show may load the list, a search replaces its statement, and
 * each such step is followed by a grid refresh. Buttons and grid gestures both end in select,
 * which closes the dialog with the query left on the chosen row for the caller to read.
 */
#include "core/helpers/PickListDialog.h"

#include "core/DbGrid.h"
#include "core/FormKit.h"
#include "core/Msg.h"
#include "core/Tdbhouse.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

PickListDialog::PickListDialog(const Setup &setup, QWidget *owner) : QDialog(owner), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    setModal(true);
    resize(560, 420);

    auto *label = new QLabel(setup.searchLabel, this);
    label->setObjectName(QStringLiteral("Label1"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    QPushButton *query = FormKit::button(this, QStringLiteral("btnQuery"), QStringLiteral("查询"));

    m_grid = new DbGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setQuery(setup.query, setup.columns);
    if (setup.rowNumbers) {
        // The delegate takes over column 0, so the first entry of the columns should be one meant
        // for the number.
        m_grid->setItemDelegateForColumn(0, new FormKit::RowNumberDelegate(m_grid));
        m_grid->setColumnWidth(0, 40);
    }

    QPushButton *selectBtn = FormKit::button(this, QStringLiteral("btnSelect"), setup.selectText);
    QPushButton *back = FormKit::button(this, QStringLiteral("btnBack"), QStringLiteral("返回"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(m_search, 1);
    bar->addWidget(query);

    auto *buttons = new QHBoxLayout;
    if (!setup.hint.isEmpty()) {
        auto *hint = new QLabel(setup.hint, this);
        hint->setObjectName(QStringLiteral("Label2"));
        hint->setStyleSheet(QStringLiteral("color: red;"));
        buttons->addWidget(hint);
    }
    buttons->addStretch();
    buttons->addWidget(selectBtn);
    if (!setup.deleteTable.isEmpty()) {
        QPushButton *del = FormKit::button(this, QStringLiteral("btnDelete"), QStringLiteral("删除"));
        buttons->addWidget(del);
        connect(del, &QPushButton::clicked, this, &PickListDialog::deleteRow);
    }
    buttons->addWidget(back);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(query, &QPushButton::clicked, this, &PickListDialog::runSearch);
    connect(selectBtn, &QPushButton::clicked, this, &PickListDialog::select);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // Keys arrive at the grid itself but mouse events at its viewport, so both need the filter.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
}

void PickListDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_loaded) {
        // Set before the load, so a later show neither repeats it nor replaces a search result,
        // even if the load failed.
        m_loaded = true;
        if (!m_setup.loadSql.isEmpty())
            Msg::guard(this, [this] { PickList::load(*m_setup.query, m_setup.loadSql); });
        m_grid->refresh();
    }
    m_grid->setFocus();
}

void PickListDialog::runSearch()
{
    Msg::guard(this, [this] {
        PickList::search(*m_setup.query, m_setup.searchSql, m_setup.searchParams, m_search->text(), m_setup.match);
    });
    m_grid->refresh();
}

// An empty list is accepted unless selectNeedsRows is set, so a caller without that flag has to
// check for a row itself.
void PickListDialog::select()
{
    if (m_setup.selectNeedsRows && !PickList::hasRows(*m_setup.query))
        return;
    done(QDialog::Accepted);
}

void PickListDialog::gridAccept()
{
    // gridAcceptsAlways only lifts this check; select still applies selectNeedsRows, so with both
    // set an empty list stays open.
    if (m_setup.gridAcceptsAlways || PickList::hasRows(*m_setup.query))
        select();
}

void PickListDialog::deleteRow()
{
    Msg::guard(this, [this] {
        db::Query &list = *m_setup.query;
        // Checked before the question, so nobody is asked to confirm a delete on an empty list.
        if (!PickList::hasRows(list))
            return;
        if (!m_setup.deleteQuestion.isEmpty() && !Msg::askDestructive(this, m_setup.deleteQuestion))
            return;
        PickList::deleteCurrent(list, dbhouse->qup, m_setup.deleteTable);
    });
    m_grid->refresh();
}

bool PickListDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Consumed here, otherwise Enter could travel on to the dialog and press its default
        // button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            gridAccept();
            return true;
        }
    } else if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        gridAccept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
