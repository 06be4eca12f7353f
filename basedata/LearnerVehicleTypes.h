#pragma once
// Learner-vehicle types (jx_xxcxb): the vehicle type a student learns on, its
// fee standard, a remark and the cap of students in training.

#include <QString>

namespace db {
class Connection;
class Query;
} // namespace db

namespace LearnerVehicleTypes {

void openAll(db::Query &list);
// "查询": type prefix, and the exact fee standard when one is given (a fee
// that is no number throws).
void search(db::Query &list, const QString &type, const QString &fee);
void remove(db::Connection &c, qint64 iid);

struct Entry {
    QString xxcx; // type; the same type may be added twice
    QString sfbz; // fee standard as typed
    QString bz;   // remark
    QString sx;   // cap of students in training
};

// The first refusal as its message, empty when the entry may be saved.
QString validate(const Entry &e);
// Fee and cap are converted before anything is written; a bad one throws.
// The fee as money and the cap as a count; a refused text throws ConversionError.
double fee(const Entry &e);
int cap(const Entry &e);
// The type is stored trimmed; refused numbers throw before anything is written.
void insert(db::Connection &c, const Entry &e);

} // namespace LearnerVehicleTypes
