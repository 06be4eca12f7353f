#pragma once
// A table model over a Query's result set. Rows come from the engine in
// chunks as the view scrolls, never the whole result at once.

#include "core/Database.h"

#include <QAbstractTableModel>

struct GridColumn {
    QString field;   // result field name
    QString title;   // column caption
    int width = 0;   // pixels; 0 leaves the view's default
    bool visible = true;
    bool money = false; // an amount: shown to the cent, never with an exponent
};

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(db::Query *query, QObject *parent = nullptr);

    db::Query *query() const { return m_query; }
    // Columns shown, in order; empty means every field under its own name.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return m_columns; }
    // Call after the query was (re)opened or closed.
    void refresh();

    int fieldOfColumn(int column) const; // index into the query's fields, -1 if absent
    // The text a cell shows, its column's field already found.
    QString cellText(int row, int column, int field) const;
    // Counts and amounts are right-aligned.
    bool isNumeric(int field, const QVariant &value) const;
    bool isColumnVisible(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    static constexpr int ChunkSize = 256;

private:
    db::Query *m_query;
    QVector<GridColumn> m_columns;
    int m_rows = 0;
};
