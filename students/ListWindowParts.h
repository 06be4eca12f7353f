#pragma once

#include "core/ChildWindows.h"
// Small pieces the student query windows build themselves from: named
// buttons and edits, the record-number column and the status bar panels.

#include <QStyledItemDelegate>
#include <QVector>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QWidget;

namespace ListWindowParts {

QPushButton *button(QWidget *parent, const char *name, const QString &caption);
QLineEdit *edit(QWidget *parent, const char *name);
// A ">>>" date button, hidden until its edit is entered.
QPushButton *dateButton(QWidget *parent, const char *name);

// The status bar sb1 with one label per panel, named sb1_0, sb1_1, ...
QStatusBar *statusBar(QWidget *parent, const QStringList &panels, QVector<QLabel *> *labels);

// The record number of the row, drawn in a column that has no field.
class RowNumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace ListWindowParts
