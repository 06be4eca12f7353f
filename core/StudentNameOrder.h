#pragma once
// The register's pinyin order without a collation in the file: each student
// row keeps the pinyin sort key of its name (column pypx, written with the
// row), and an index on it in the engine's binary order lists names in
// pinyin order. The file stays readable and writable by any SQLCipher tool.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantHash>

namespace db {
class Connection;
}

namespace StudentNameOrder {

// The key column of xjx_xyb; no window shows it.
QString column();
// True for a column the program keeps for itself and lists nowhere.
bool isHidden(const QString &field);
// The key stored beside a name: Null for a Null name.
QVariant keyOf(const QVariant &name);
// Adds the key of the row's xyxm to a row about to be written.
void addKey(QVariantHash &row);
// Whether an index's SQL uses the collation PINYIN, as the one earlier
// releases kept the order in did (a mention in a string or a comment is no use).
bool isCollationIndex(const QString &sql);
// Whether the next bringUpToDate rewrites every key or changes the file's
// form: no key column yet, keys of other pinyin tables, or a collation index.
bool needsRewrite(db::Connection &c);
// Run at open, inside the caller's transaction: adds the key column to a file
// made before it, drops the indexes over the collation PINYIN, rewrites every
// key that does not belong to its name (a name changed by another tool, a row
// written without one, or keys of other pinyin tables) and records the
// tables' version in the file. Returns the number of keys rewritten.
int bringUpToDate(db::Connection &c);

} // namespace StudentNameOrder
