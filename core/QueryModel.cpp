/*
 * Presents the rows of a query as a read-only table and lets the view pull in more as it scrolls.
 * m_rows is the number of rows the view has been told of, which may lag behind what the query has
 * fetched; fetchMore closes the gap in chunks. Columns come from setColumns or, without any, from
 * the query's fields that are not hidden. The query is not owned, and refresh must follow when it
 * is opened, closed or run again.
 */
#include "core/QueryModel.h"

#include "core/helpers/Money.h"
#include "core/StudentNameOrder.h"

namespace {

// A grid without its own columns shows every field but those the program
// keeps for itself: the field of a column, -1 past the last one.
int shownField(const db::Query &q, int column)
{
    if (column < 0)
        return -1;
    // The count goes down only at shown fields: with the first of three fields hidden, column 1
    // passes the second field and yields index 2.
    for (int i = 0; i < q.fieldCount(); ++i)
        if (!StudentNameOrder::isHidden(q.fieldName(i)) && column-- == 0)
            return i;
    return -1;
}

int shownFieldCount(const db::Query &q)
{
    int n = 0;
    for (int i = 0; i < q.fieldCount(); ++i)
        n += StudentNameOrder::isHidden(q.fieldName(i)) ? 0 : 1;
    return n;
}

} // namespace

QueryModel::QueryModel(db::Query *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    refresh();
}

void QueryModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

void QueryModel::refresh()
{
    beginResetModel();
    // Starts with the rows already fetched and reads no further ones.
    m_rows = m_query && m_query->isOpen() ? m_query->fetchedCount() : 0;
    endResetModel();
}

int QueryModel::fieldOfColumn(int column) const
{
    if (!m_query || !m_query->isOpen())
        return -1;
    if (m_columns.isEmpty())
        return shownField(*m_query, column);
    if (column < 0 || column >= m_columns.size())
        return -1;
    // Fields are looked up by name, so the grid's column order need not follow the statement's.
    return m_query->fieldIndex(m_columns[column].field);
}

bool QueryModel::isColumnVisible(int column) const
{
    return m_columns.isEmpty() || (column >= 0 && column < m_columns.size() && m_columns[column].visible);
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return m_columns.size();
    return m_query && m_query->isOpen() ? shownFieldCount(*m_query) : 0;
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return QVariant();
    int f = fieldOfColumn(index.column());
    // A column without a field stays blank.
    if (f < 0)
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        const QVariant v = m_query->valueAt(index.row(), f);
        return isNumeric(f, v) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    return cellText(index.row(), index.column(), f);
}

QString QueryModel::cellText(int row, int column, int field) const
{
    const QVariant v = m_query->valueAt(row, field);
    // The column index is in range here, as data has passed it through fieldOfColumn. A null
    // amount skips the money format and goes to displayText.
    if (!m_columns.isEmpty() && m_columns[column].money && !v.isNull() && isNumeric(field, v))
        return AmountText(v.toDouble());
    return db::Query::displayText(v);
}

bool QueryModel::isNumeric(int field, const QVariant &value) const
{
    switch (m_query->fieldKind(field)) {
    case db::FieldKind::Number:
    case db::FieldKind::Integer:
        return true;
    case db::FieldKind::Unknown: {
        // counts and sums of a statement have no declared type: go by the value
        const int type = value.metaType().id();
        return type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int;
    }
    default:
        return false;
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (o == Qt::Vertical)
        return section + 1;
    if (!m_columns.isEmpty())
        return section < m_columns.size() ? m_columns[section].title : QVariant();
    const int f = fieldOfColumn(section);
    return f >= 0 ? QVariant(m_query->fieldName(f)) : QVariant();
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query || !m_query->isOpen())
        return false;
    // True when fetched rows are still unannounced or the query may hold more; the second can
    // prove empty, and fetchMore then adds nothing.
    return m_rows < m_query->fetchedCount() || !m_query->allFetched();
}

void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || !m_query || !m_query->isOpen())
        return;
    // The query is read further only when its fetched rows are used up.
    if (m_rows >= m_query->fetchedCount())
        m_query->fetchMore(ChunkSize);
    int target = qMin(m_query->fetchedCount(), m_rows + ChunkSize);
    // An insertion of no rows must not be announced.
    if (target <= m_rows)
        return;
    // The last row is inclusive: growing from 50 to 80 announces 50 to 79. m_rows changes only
    // between begin and end, so the view never sees a count it was not told of.
    beginInsertRows(QModelIndex(), m_rows, target - 1);
    m_rows = target;
    endInsertRows();
}
