#pragma once
// The student register record as the editor holds it: every field's text by
// column, checked, converted and written as one unit. The editor window maps
// its controls to Values; tests fill Values directly.

#include "students/StudentBalances.h"

#include "core/helpers/Jpeg.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <array>

namespace db {
class Connection;
class Query;
}

namespace StudentRecord {

enum class Kind {
    Text,       // the text unchanged, also when empty
    Date,       // Null when empty, else a date
    DateText,   // the text unchanged (a year-month-day text)
    YesNo,      // the combo's text unchanged
    Money0,     // empty counts as 0
    MoneyNull,  // Null when empty
    Check,      // "是" when ticked, otherwise "否"
};

struct Field {
    const char *control; // objectName in the editor
    const char *column;  // column of xjx_xyb
    Kind kind;
    const char *label;   // how messages name the field
};

// Every field of the editor, in the order of its form.
const QVector<Field> &fields();
const Field *fieldByColumn(const QString &column);
const Field *fieldByControl(const QString &control);

// One exam slot: its result combo and date field (by column).
struct Slot {
    QString result;
    QString date;
};
// The slots of subject k (1..4): booked exam, then the retakes in order.
QVector<Slot> slotsOf(int subject);

// Reason fields whose texts the save adds to the reason list.
const QStringList &listedReasonColumns();

struct Values {
    QHash<QString, QString> text; // by column; a missing column reads ""
    QImage photo;                 // null: the default picture is stored
    QByteArray photoJpeg;         // the photo's JPEG as picked or stored: stored unchanged
    QString get(const QString &column) const { return text.value(column); }
    void set(const QString &column, const QString &v) { text.insert(column, v); }
};

struct Problem {
    QString message;
    QString control; // the field to focus; empty when none
    bool ok() const { return message.isEmpty(); }
};

// The name and the ID number without surrounding blanks, as they are checked
// and stored.
void trimIdentity(Values &v);

// The checks of the save, in order, on the trimmed name and ID; the first failure.
Problem validate(const Values &v);

// The pass date of each subject: the date text of the last slot whose result
// reads exactly "是"; empty when none.
std::array<QString, 4> passDates(const Values &v);

// Everything the save writes, converted before any statement runs.
struct Prepared {
    QString sfzh;
    QVariantHash row;        // column -> bound value, pyzjh and pass dates included
    QStringList reasons;     // texts for the reason list, in order
    QByteArray photoJpeg;
};

// Converts every field (empty money of kind Money0 becomes 0) and encodes the
// photo, or the default picture file when there is none. Nothing is written.
Problem prepare(const Values &v, Prepared &out);

// The name of the registered student with this ID; found false when none.
QString registeredName(db::Connection &c, const QString &sfzh, bool *found);
// The question put before a new entry replaces a registered student.
QString replaceQuestion(const QString &sfzh, const QString &name);

// Writes the student's row (the stored one in place), reasons and photo and
// recomputes his totals, in one transaction: every column it does not write
// keeps its stored value and bytes; on any error, and when the register does
// not hold exactly the one row written, nothing is changed and DbError is thrown.
StudentBalances write(db::Connection &c, const Prepared &p);

// The default photo file beside the program.
QString defaultPhotoPath();

// The field texts of a register row (a Null reads as ""; the photo is not read).
Values fromRow(const db::Query &row);
// The stored record of the student a list row names: by its row id when the
// list has one, else by its ID-card number. False when it is no longer stored.
bool loadStored(db::Connection &c, const db::Query &listRow, Values &out);
// The stored photo of a student, decoded for a box of `shown` pixels; a null
// image when none, unreadable or too large (a damaged one shows what it holds).
QImage loadPhoto(db::Connection &c, const QString &sfzh, const QSize &shown);
// The same with its stored bytes, so that saving it again stores them unchanged.
Jpeg::Photo storedPhoto(db::Connection &c, const QString &sfzh, const QSize &shown);

} // namespace StudentRecord
