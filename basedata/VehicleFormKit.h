#pragma once
// Small pieces the vehicle windows share: fields, combos, Enter navigation
// and the vehicle pick list beside a plate field.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace VehicleFormKit {

QLineEdit *edit(QWidget *parent, const QString &name);
// Editable: a code list with free text allowed.
QComboBox *combo(QWidget *parent, const QString &name);
QPushButton *button(QWidget *parent, const QString &name, const QString &text);
// Empties the list and the text, then adds the items.
void fill(QComboBox *combo, const QStringList &items);
// A labelled row of a dialog's form: label, field and an optional ">>>" button.
QLabel *addRow(QGridLayout *form, int row, const QString &label, QWidget *field, QWidget *extra = nullptr);

// Enter in one widget of the chain moves the focus to the next.
void enterMovesFocus(const QVector<QWidget *> &chain);

// Shows the button only while the edit has the focus (or the button has it).
void showWhileFocused(QLineEdit *edit, QPushButton *button);

// Lists the vehicles whose plate starts with the plate field's text in the
// vehicle pick list; on Yes writes the chosen plate and its user into the
// fields. True when a vehicle was taken.
bool pickVehicle(QWidget *owner, QLineEdit *plate, QLineEdit *coach);

} // namespace VehicleFormKit
