#pragma once
// The grid every list and pick list uses: read-only, whole-row selection, the
// mouse wheel moves the current row like the arrow keys, and the current row
// is the current record of the query behind it. In the keyboard chain the
// arrows move inside it, Tab and Shift+Tab leave it, and Enter on a row does
// what a double click does. A column is never narrower than its caption and
// the values of its field; the columns fill the grid's width.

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
    // The column of that field is wide enough for that many digits.
    void fitDigits(const QString &field, int digits);
    // The width of a column that shows that many digits.
    int digitsWidth(int digits) const;
    // The width of a column that shows that text whole.
    int textWidth(const QString &text) const;
    // The width the grid needs to show every visible column without scrolling.
    int columnsWidth() const;
    // The width a column takes for its caption, its field's usual values and
    // the first rows read; what the last column has beyond it fills the grid.
    int naturalWidth(int column) const;
    // The width the grid asks for in a layout (its size hint) where the layout
    // has the room; it may still be narrowed to its minimum and scroll sideways.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;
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
    // The current record changed, however: a click, a key, the wheel, a
    // reopened list, a row located; -1 when the list has no row.
    void currentRowChanged(int row);
    // After rereadIfStale() read the query again (the window's totals follow).
    void reread();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void rereadGuarded();
    QString fieldOfColumn(int column) const;
    // Widens the columns to their captions, usual values and the rows from
    // `from` on among the first rows read; never narrows one.
    void fitColumns(int from = 0);
    // Past the last row whose values widen the columns: about a screenful of
    // the rows read.
    int measuredEnd() const;
    // The columns at their natural widths, the last visible one taking the rest.
    void fillWidth();

    QueryModel *m_model = nullptr;
    QVector<int> m_natural;
    bool m_sizing = false;
    QString m_rowIdField = QStringLiteral("iid");
    Reader m_reader;
    bool m_watchingFrame = false;
    int m_preferredWidth = 0;
};
