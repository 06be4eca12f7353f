#include "core/DbGrid.h"

#include "core/Msg.h"
#include "core/TypicalValues.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {
// The rows whose values widen their columns: about a screenful. A long remark
// widens its column only so far; the rest shows when the operator widens it.
constexpr int MeasuredRows = 40;
constexpr int MaxMeasuredWidth = 480;
} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // Tab goes on to the window's next control; the arrows move inside the list
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setVisible(false);
    // a column the operator or the window sized keeps that width
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (m_sizing || size <= 0 || isColumnHidden(column) || column >= m_natural.size())
            return;
        m_natural[column] = size;
    });
}

void DbGrid::setQuery(db::Query *query, const QVector<GridColumn> &columns)
{
    QueryModel *old = m_model;
    m_model = new QueryModel(query, this);
    m_model->setColumns(columns);
    setModel(m_model);
    delete old;
    m_natural.clear();
    m_natural.resize(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, !columns[i].visible);
        m_natural[i] = qMax(0, columns[i].width);
    }
    // rows read as the view scrolls to them: the first screenful widens its columns
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int) {
        if (first < measuredEnd())
            fitColumns(first);
    });
    refresh();
}

int DbGrid::digitsWidth(int digits) const
{
    // the cell's text margins on both sides, as the style draws them
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
    return fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('8'))) + margin;
}

int DbGrid::textWidth(const QString &text) const
{
    return digitsWidth(0) + fontMetrics().horizontalAdvance(text);
}

int DbGrid::naturalWidth(int column) const
{
    const int w = m_natural.value(column);
    return w > 0 ? w : columnWidth(column);
}

void DbGrid::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QSize DbGrid::sizeHint() const
{
    QSize s = QTableView::sizeHint();
    if (m_preferredWidth > 0)
        s.setWidth(m_preferredWidth);
    return s;
}

int DbGrid::columnsWidth() const
{
    int w = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    if (verticalHeader()->isVisible())
        w += verticalHeader()->width();
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        if (!isColumnHidden(c))
            w += naturalWidth(c);
    return w;
}

void DbGrid::fitDigits(const QString &field, int digits)
{
    if (!m_model)
        return;
    const QVector<GridColumn> &columns = m_model->columns();
    for (int c = 0; c < columns.size() && c < m_natural.size(); ++c)
        if (columns[c].field == field)
            m_natural[c] = qMax(m_natural[c], digitsWidth(digits));
    fillWidth();
}

QString DbGrid::fieldOfColumn(int column) const
{
    if (!m_model)
        return QString();
    const QVector<GridColumn> &columns = m_model->columns();
    if (!columns.isEmpty())
        return column < columns.size() ? columns[column].field : QString();
    const int f = m_model->fieldOfColumn(column);
    return f >= 0 ? m_model->query()->fieldName(f) : QString();
}

void DbGrid::fitColumns(int from)
{
    if (!m_model)
        return;
    const int count = m_model->columnCount();
    m_natural.resize(count);
    const QVector<GridColumn> &columns = m_model->columns();
    // the rows read, never those ahead of a list opened deep in its result
    const db::Query *q = m_model->query();
    const int start = qMax(from, q && q->isOpen() ? q->firstHeld() : 0);
    const int end = measuredEnd();
    for (int c = 0; c < count; ++c) {
        if (isColumnHidden(c))
            continue;
        int w = m_natural[c];
        if (from == 0) {
            w = qMax(w, horizontalHeader()->sectionSizeHint(c));
            const QString field = fieldOfColumn(c);
            QString usual = TypicalValues::of(field);
            if (usual.isEmpty() && c < columns.size() && columns[c].money)
                usual = QStringLiteral("88888.88");
            // a column without a field shows the row number: a register's tens of thousands
            if (field.isEmpty())
                usual = QString(qMax(5, int(QString::number(m_model->rowCount()).size())), QLatin1Char('8'));
            if (!usual.isEmpty())
                w = qMax(w, textWidth(usual));
        }
        const int f = m_model->fieldOfColumn(c);
        for (int r = start; f >= 0 && r < end; ++r) {
            const QString t = m_model->cellText(r, c, f);
            if (!t.isEmpty())
                w = qMax(w, qMin(textWidth(t), MaxMeasuredWidth));
        }
        m_natural[c] = w;
    }
    fillWidth();
}

int DbGrid::measuredEnd() const
{
    const db::Query *q = m_model ? m_model->query() : nullptr;
    const int first = q && q->isOpen() ? q->firstHeld() : 0;
    return m_model ? qMin(m_model->rowCount(), first + MeasuredRows) : 0;
}

void DbGrid::fillWidth()
{
    if (!m_model)
        return;
    QHeaderView *h = horizontalHeader();
    int last = -1, sum = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (c < 0 || isColumnHidden(c))
            continue;
        sum += naturalWidth(c);
        last = c;
    }
    m_sizing = true;
    for (int c = 0; c < h->count(); ++c)
        if (!isColumnHidden(c))
            setColumnWidth(c, naturalWidth(c) + (c == last ? qMax(0, viewport()->width() - sum) : 0));
    m_sizing = false;
}

void DbGrid::refresh()
{
    if (!m_model)
        return;
    m_model->refresh();
    fitColumns();
    db::Query *q = m_model->query();
    if (q && q->isOpen() && q->recNo() >= 0)
        setCurrentRow(q->recNo());
    // an empty list has no current row: what stands beside it is emptied too
    if (!currentIndex().isValid())
        Q_EMIT currentRowChanged(-1);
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
    fitColumns();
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
    else
        Q_EMIT currentRowChanged(-1);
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

void DbGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    fillWidth();
}

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // what a double click on the row does: open the record, pick the row
        if (currentIndex().isValid())
            Q_EMIT doubleClicked(currentIndex());
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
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
        // another column of the same row is still the same record
        if (!previous.isValid() || previous.row() != current.row())
            Q_EMIT currentRowChanged(current.row());
    }
}
