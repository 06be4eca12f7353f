#pragma once
// Drop-outs without their windows: the list of x_txb with its refund total,
// the entry's checks, the save (one row per ID-card number), the delete and
// the notice buffer x_txbdy.

#include <QDate>
#include <QString>
#include <optional>

class Tdbhouse;

// The entry dialog's fields as text.
struct DropOutForm {
    QString name;         // Edit1
    QString idNumber;     // Edit2
    QString enrolDate;    // Edit3, stored as text
    QString licenceClass; // Edit4
    QString note;         // Memo1
    QString amount;       // Edit5
    QString date;         // Edit6
};

namespace DropOuts {

enum class Field { None, Name, IdNumber, Amount, Date };

struct Problem {
    QString message;
    Field field = Field::None;
};

// The refusal of a field's text that is no date / no amount.
QString notADate(const QString &field, const QString &text);
QString notANumber(const QString &field, const QString &text);

struct ListTotals {
    int count = 0;
    QString total = QStringLiteral("0"); // unrounded decimal text
};

// Opens qtxcx on the drop-outs whose ID number or name starts with text,
// within the date bounds (an empty bound sets none), and sums their refunds
// through qsum. A bound that is no date stops before anything runs.
std::optional<ListTotals> runList(Tdbhouse &dbh, const QString &text, const QString &from, const QString &to,
                                  QString *problem);

// The three checks of save and preview in their order, then the conversions
// of the amount and the date; the first failure.
std::optional<Problem> check(const DropOutForm &f);

enum class Saved { Added, Changed };

// Replaces the student's drop-out row and marks him dropped out, in one
// transaction. The form must have passed check().
Saved save(Tdbhouse &dbh, const DropOutForm &f, const QString &operatorName);

// Clears the student's flag and deletes his drop-out row, in one transaction.
void remove(Tdbhouse &dbh, const QString &idNumber);

// Empties the notice buffer and writes the form into it, with the amount in
// capitals of the amount as stored; closes qkdst2 so the report reads anew.
void fillNotice(Tdbhouse &dbh, const DropOutForm &f, const QString &operatorName);

// Closes and re-opens qtxcx with its statement, when it has one.
void reopenList(Tdbhouse &dbh);

} // namespace DropOuts
