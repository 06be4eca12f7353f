#include "core/DbGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setVisible(false);
}

void DbGrid::setQuery(db::Query *query, const QVector<GridColumn> &columns)
{
    QueryModel *old = m_model;
    m_model = new QueryModel(query, this);
    m_model->setColumns(columns);
    setModel(m_model);
    delete old;
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, !columns[i].visible);
        if (columns[i].width > 0)
            setColumnWidth(i, columns[i].width);
    }
    refresh();
}

int DbGrid::digitsWidth(int digits) const
{
    // the cell's text margins on both sides, as the style draws them
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    return fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8'))) + margin;
}

int DbGrid::columnsWidth() const
{
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisible())
        w += verticalHeader()->width();
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    return w;
}

void DbGrid::fitDigits(const QString &field, int digits)
{
    if (!m_model)
        return;
    const QVector<GridColumn> &columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field == field)
            setColumnWidth(c, digitsWidth(digits));
}

void DbGrid::fitIdColumns()
{
    if (!m_model)
        return;
    const QVector<GridColumn> &columns = m_model->columns();
    const db::Query *q = m_model->query();
    const int width = digitsWidth(18);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString field = columns.isEmpty() ? (q ? q->fieldName(c) : QString()) : columns[c].field;
        // an ID-card number is never cut off, in whatever list it shows
        if (field.compare(QLatin1String("sfzh"), Qt::CaseInsensitive) == 0 && columnWidth(c) < width)
            setColumnWidth(c, width);
    }
}

void DbGrid::refresh()
{
    if (!m_model)
        return;
    m_model->refresh();
    fitIdColumns();
    db::Query *q = m_model->query();
    if (q && q->isOpen() && q->recNo() >= 0)
        setCurrentRow(q->recNo());
}

bool DbGrid::setCurrentRow(int row)
{
    if (!m_model || !m_model->query() || !m_model->query()->setRecNo(row))
        return false;
    while (m_model->rowCount() <= row && m_model->canFetchMore(QModelIndex()))
        m_model->fetchMore(QModelIndex());
    int col = 0;
    while (col < m_model->columnCount() && isColumnHidden(col))
        ++col;
    // after a reset the scroll range is laid out only later; scrolling to the
    // row before that leaves the view at the top, and painting the top reads
    // every row ahead of a row deep in a long list
    executeDelayedItemsLayout();
    setCurrentIndex(m_model->index(row, col < m_model->columnCount() ? col : 0));
    return true;
}

int DbGrid::currentRow() const
{
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

bool DbGrid::locate(const QString &field, const QVariant &value)
{
    db::Query *q = query();
    if (!q || !q->isOpen())
        return false;
    int f = q->fieldIndex(field);
    if (f < 0)
        return false;
    const QString wanted = db::Query::displayText(value);
    for (int row = 0;; ++row) {
        if (row >= q->fetchedCount() && q->fetchMore(QueryModel::ChunkSize) == 0)
            return false;
        if (db::Query::displayText(q->valueAt(row, f)) == wanted)
            return setCurrentRow(row);
    }
}

void DbGrid::wheelEvent(QWheelEvent *e)
{
    int steps = e->angleDelta().y() / 120;
    if (steps == 0 && e->angleDelta().y() != 0)
        steps = e->angleDelta().y() > 0 ? 1 : -1;
    int key = steps > 0 ? Qt::Key_Up : Qt::Key_Down;
    for (int i = 0; i < qAbs(steps); ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        keyPressEvent(&press);
    }
    e->accept();
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && m_model && m_model->query()) {
        m_model->query()->setRecNo(current.row());
        Q_EMIT currentRowChanged(current.row());
    }
}
