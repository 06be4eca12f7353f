#pragma once
// Reading the SQL text the engine keeps for a table or an index (another
// tool's included) the way the engine reads it: comments and string
// literals are not words of the statement.

#include <QString>
#include <QStringList>
#include <QVector>

namespace SqlText {

struct Token {
    enum class Kind { Word, Quoted, String, Symbol };
    Kind kind;
    QString text; // a quoted name or a string without its quotes
    int begin;    // where it stands in the statement
    int end;
};

// The statement's tokens; blanks and comments left out.
QVector<Token> tokens(const QString &sql);
// The parts inside the statement's first parentheses, split at the commas
// that stand outside any inner ones, each as written from its first word to
// its last: the column definitions and constraints of a CREATE TABLE.
QStringList parenthesisedParts(const QString &sql);
// Whether the statement says COLLATE name, in any letter case and quoting.
bool namesCollation(const QString &sql, const QString &collation);

} // namespace SqlText
