#pragma once
// Service types (jx_fwlxb): name, fee standard, service standard and remark.

#include <QString>

namespace db {
class Connection;
class Query;
} // namespace db

namespace ServiceTypes {

void openAll(db::Query &list);
// "查询": name or initials prefix.
void search(db::Query &list, const QString &text);
void remove(db::Connection &c, qint64 iid);

struct Entry {
    QString lxmc;  // name, unique
    QString pyzjh; // initials
    QString sfbz;  // fee standard as typed
    QString fwbz;  // service standard
    QString bz;    // remark
};

// The first refusal as its message, empty when the entry may be saved.
// checkDuplicate: the new-entry dialog also refuses a name already listed.
QString validate(db::Connection &c, const Entry &e, bool checkDuplicate);
// The fee standard as money; a refused text throws ConversionError.
double fee(const Entry &e);
// The name is stored trimmed. A refused fee throws before anything is written.
void insert(db::Connection &c, const Entry &e);
void update(db::Connection &c, qint64 iid, const Entry &e);

} // namespace ServiceTypes
