#pragma once
// The grid every list and pick list uses: read-only, whole-row selection, the
// mouse wheel moves the current row like the arrow keys, and the current row
// is the current record of the query behind it.

#include "core/QueryModel.h"

#include <QTableView>

class DbGrid : public QTableView {
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);

    // Binds the grid to a query (the data module's dataset); columns empty
    // shows every field.
    void setQuery(db::Query *query, const QVector<GridColumn> &columns = {});
    db::Query *query() const { return m_model ? m_model->query() : nullptr; }
    QueryModel *queryModel() const { return m_model; }

    // After the query was reopened: shows its rows and selects its current record.
    void refresh();
    // The column of that field is wide enough for that many digits. Every
    // column of an ID-card number (sfzh) fits its 18 digits by itself.
    void fitDigits(const QString &field, int digits);
    // The width of a column that shows that many digits.
    int digitsWidth(int digits) const;
    // The width the grid needs to show every visible column without scrolling.
    int columnsWidth() const;
    // Makes a row current (fetching as far as needed) in grid and query.
    bool setCurrentRow(int row);
    int currentRow() const;
    // Moves to the first row whose field equals value (text compare); false if none.
    bool locate(const QString &field, const QVariant &value);

Q_SIGNALS:
    void currentRowChanged(int row);

protected:
    void wheelEvent(QWheelEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void fitIdColumns();

    QueryModel *m_model = nullptr;
};
