#pragma once
// The common frame of the pick lists: a search bar, a grid over a data-module
// query, select / back buttons and, in some, a delete. The caller reads the
// current record of the query when exec() returns Accepted (the Yes result).

#include "core/QueryModel.h"
#include "core/helpers/PickList.h"

#include <QDialog>

class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class PickListDialog : public QDialog {
    Q_OBJECT
public:
    db::Query *list() const { return m_setup.query; }
    DbGrid *grid() const { return m_grid; }

    // The handlers behind the buttons and keys, as the controls call them.
    void runSearch();
    void select();
    void deleteRow();
    // A double click or Enter in the grid.
    void gridAccept();

    struct Setup {
        QString objectName;
        QString caption;
        db::Query *query = nullptr;
        QVector<GridColumn> columns;
        QString searchLabel;
        QString searchSql;
        QStringList searchParams;
        PickList::Match match = PickList::Match::Prefix;
        QString loadSql;            // the dialog fills its list when shown; empty: the caller did
        QString deleteTable;        // its row goes by iid; empty: no delete button
        QString deleteQuestion;     // empty: deletes without asking
        bool gridAcceptsAlways = false; // double click / Enter also on an empty list
        bool selectNeedsRows = false;   // the select button ignores an empty list
        QString selectText = QStringLiteral("选择");
        QString hint;               // red line under the grid
        bool rowNumbers = false;    // first column shows the record number
    };

protected:
    PickListDialog(const Setup &setup, QWidget *owner);

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Setup m_setup;
    DbGrid *m_grid;
    QLineEdit *m_search;
    bool m_loaded = false;
};
