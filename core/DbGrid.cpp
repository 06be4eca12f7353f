#include "core/DbGrid.h"

#include "core/Msg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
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

bool DbGrid::rereadIfStale()
{
    db::Query *q = query();
    if (!q || !q->isStale())
        return false;
    const int current = currentRow() >= 0 ? currentRow() : q->recNo();
    const int idField = q->fieldIndex(m_rowIdField);
    const QVariant id = idField >= 0 && current >= 0 ? q->valueAt(current, idField) : QVariant();
    const int top = verticalScrollBar()->value();
    const int shown = qMax(current, rowAt(viewport()->height() - 1)) + 1;
    if (m_reader)
        m_reader(*q, shown);
    else
        q->reread(shown);
    m_model->refresh();
    // the record among the rows read again (never reading further for it),
    // else the same place
    int row = -1;
    if (!id.isNull()) {
        const QString wanted = db::Query::displayText(id);
        for (int r = q->firstHeld(); r < q->fetchedCount() && row < 0; ++r)
            if (db::Query::displayText(q->valueAt(r, idField)) == wanted)
                row = r;
    }
    if (row < 0 && current >= 0 && q->fetchedCount() > 0)
        row = qMin(current, q->fetchedCount() - 1);
    if (row >= 0)
        setCurrentRow(row);
    verticalScrollBar()->setValue(top);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    Q_EMIT reread();
    return true;
}

void DbGrid::rereadGuarded()
{
    Msg::guard(this, [this] { rereadIfStale(); });
}

bool DbGrid::event(QEvent *e)
{
    // the window the grid sits in became active: the operator came back to it
    if (e->type() == QEvent::WindowActivate && isVisible())
        rereadGuarded();
    return QTableView::event(e);
}

void DbGrid::showEvent(QShowEvent *e)
{
    QTableView::showEvent(e);
    rereadGuarded();
    if (m_watchingFrame)
        return;
    // inside the main window the frames of its windows take turns being active
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
            m_watchingFrame = true;
            connect(frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        if ((now & Qt::WindowActive) && !(before & Qt::WindowActive) && isVisible())
                            rereadGuarded();
                    });
            break;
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
