#pragma once
// The frame the base-data list windows share: a query bar with buttons, the
// grid over the list's data-module query and the status bar "记录数：".
// The window is a maximised child of the main window and closes its list
// query when it goes.

#include <QWidget>

class DbGrid;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class Tdbhouse;
namespace db {
class Query;
}

class CodeListWindow : public QWidget {
    Q_OBJECT
public:
    ~CodeListWindow() override;

    DbGrid *DBGrid1;
    QStatusBar *StatusBar1;
    QLabel *countPanel; // the status bar's second panel

    // The list query of the data module.
    db::Query &list() const;
    // The list is open and holds rows: the condition of modify, delete and export.
    bool listHasRows() const;
    void showCount();
    // After the list query was reopened (here or by a dialog): grid and count.
    void listReopened();

protected:
    using ListMember = db::Query Tdbhouse::*;
    CodeListWindow(ListMember list, const char *objectName, const QString &title, QWidget *parent);
    QLineEdit *addSearchEdit(const char *name, const QString &caption);
    QPushButton *addButton(const char *name, const QString &caption);
    void showEvent(QShowEvent *event) override;
    // Runs once, when the window is first shown.
    virtual void firstShown() {}

private:
    ListMember m_list;
    QHBoxLayout *m_bar;
    bool m_shown = false;
};
