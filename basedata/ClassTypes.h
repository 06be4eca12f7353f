#pragma once
// The two small catalogues: class types with their tuition (jx_bjb) and fee
// items with unit, price and pinyin initials (jx_fymcb). Save functions return
// the message to show, or an empty text when the row was written.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace ClassTypes {
QStringList names(db::Connection &c); // ordered by name
// The tuition of a class type as the shortest number text; "0" for an empty
// or unknown name.
QString tuitionText(db::Connection &c, const QString &bjmc);
// Replaces the class type of that name (an empty amount stores 0).
QString save(db::Connection &c, const QString &bjmc, const QString &amount);
void remove(db::Connection &c, const QString &bjmc);
} // namespace ClassTypes

namespace FeeItems {
QStringList units(db::Connection &c); // distinct units, ordered
// The checks of an item's name and price (an empty price is 0): the first
// failure's message, empty when both hold.
QString check(const QString &mc, const QString &price);
// The initials are what the window's field holds (they follow the name unless
// the operator typed his own).
QString add(db::Connection &c, const QString &mc, const QString &dw, const QString &price, const QString &pyzjh);
QString update(db::Connection &c, qint64 iid, const QString &mc, const QString &pyzjh, const QString &dw,
               const QString &price);
void remove(db::Connection &c, qint64 iid);
} // namespace FeeItems
