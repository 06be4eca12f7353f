#pragma once
// The grid every list and pick list uses: read-only, whole-row selection, the
// mouse wheel moves the current row like the arrow keys, and the current row
// is the current record of the query behind it.

#include "core/QueryModel.h"

#include <QTableView>
#include <functional>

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

    // When rows were written since the query was read, reads it again and
    // shows stored values on the same record and at the same scroll position.
    // Runs whenever the operator comes back to the window (its activation, the
    // grid shown again) and after the window's own dialogs. True when it read.
    bool rereadIfStale();
    // The field that names a record across reads; "iid" by default.
    void setRowIdField(const QString &field) { m_rowIdField = field; }
    // A list that can open its statement on a row without reading the rows
    // ahead of it does the reading itself: open on the current record, keep
    // at least `rows` rows counted from the start.
    using Reader = std::function<void(db::Query &, int rows)>;
    void setReader(Reader reader) { m_reader = std::move(reader); }

Q_SIGNALS:
    void currentRowChanged(int row);
    // After rereadIfStale() read the query again (the window's totals follow).
    void reread();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void rereadGuarded();
    void fitIdColumns();

    QueryModel *m_model = nullptr;
    QString m_rowIdField = QStringLiteral("iid");
    Reader m_reader;
    bool m_watchingFrame = false;
};
