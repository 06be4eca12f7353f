#pragma once
// System codes (jx_xtbmb): the short lists the combo boxes of the other windows
// offer, one row per entry, the list it belongs to in bz.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
class Query;
} // namespace db

namespace SystemCodes {

// The categories the new-code dialog offers; any other text may be typed.
QStringList categories();

// The list's statement when the window is shown and after every new code.
void openAll(db::Query &list);
// "查询": code prefix, and name or initials prefix when a name is given.
void search(db::Query &list, const QString &code, const QString &name);
void remove(db::Connection &c, qint64 iid);

struct Entry {
    QString xtbm;  // code, optional
    QString bmmc;  // name, unique over the whole table
    QString pyzjh; // initials
    QString bz;    // category
};

enum class Check { Ok, NameEmpty, CategoryEmpty, NameDuplicate };
Check validate(db::Connection &c, const Entry &e);
QString message(Check check);
void insert(db::Connection &c, const Entry &e);

} // namespace SystemCodes
