/*
 * Cuts SQL text into words, quoted names, strings and symbols in one pass from left to right, and
 * answers questions about a statement from those tokens. The other two public functions work on
 * what tokens() returns, so a comma, bracket or COLLATE inside a string or comment does not
 * mislead them. Each token carries its begin and end in the source text, which lets a part be cut
 * out exactly as written.
 */
#include "core/SqlText.h"

namespace SqlText {

namespace {

bool isWordChar(QChar c)
{
    // Everything from U+0080 up counts, so a Chinese name stays one word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() >= 0x80;
}

} // namespace

QVector<Token> tokens(const QString &sql)
{
    QVector<Token> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int close = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A comment that is never closed takes the rest of the text.
            i = close < 0 ? n : close + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar closing = c == u'[' ? QChar(u']') : c;
            const int begin = i++;
            QString text;
            while (i < n) {
                if (sql.at(i) == closing) {
                    // a doubled quote stands for itself
                    if (closing != u']' && i + 1 < n && sql.at(i + 1) == closing) {
                        // 'it''s' yields it's; a name in square brackets has no such doubling and
                        // ends at its first ].
                        text += closing;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql.at(i++);
            }
            out.append({c == u'\'' ? Token::Kind::String : Token::Kind::Quoted, text, begin, i});
        } else if (isWordChar(c)) {
            const int begin = i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            // Numbers come out as words too: 1.5 gives the word 1, the symbol . and the word 5.
            out.append({Token::Kind::Word, sql.mid(begin, i - begin), begin, i});
        } else {
            out.append({Token::Kind::Symbol, QString(c), i, i + 1});
            ++i;
        }
    }
    return out;
}

QStringList parenthesisedParts(const QString &sql)
{
    QStringList parts;
    int depth = 0;
    int first = -1, last = -1; // the part's first and last token
    const auto take = [&] {
        // Nothing between two commas, or an empty (), gives an empty part, so the parts keep their
        // positions.
        parts << (first < 0 ? QString() : sql.mid(first, last - first));
        first = last = -1;
    };
    for (const Token &t : tokens(sql)) {
        const bool symbol = t.kind == Token::Kind::Symbol;
        // Only the outermost bracket is skipped; inner ones belong to the part. From t(a, b(1, 2),
        // c) come a, b(1, 2) and c.
        if (symbol && t.text == QLatin1String("(") && depth++ == 0)
            continue;
        if (symbol && t.text == QLatin1String(")") && --depth == 0) {
            take();
            break;
        }
        if (depth == 0)
            continue;
        if (symbol && t.text == QLatin1String(",") && depth == 1) {
            take();
            continue;
        }
        // a comment at either end of a part stays out: joined again, it would
        // swallow what follows
        if (first < 0)
            first = t.begin;
        last = t.end;
    }
    return parts;
}

bool namesCollation(const QString &sql, const QString &collation)
{
    const QVector<Token> all = tokens(sql);
    // The name may stand bare, in quotes or as a string; only a symbol after COLLATE rules it out.
    for (int i = 0; i + 1 < all.size(); ++i)
        if (all[i].kind == Token::Kind::Word && all[i].text.compare(QLatin1String("collate"), Qt::CaseInsensitive) == 0
            && all[i + 1].kind != Token::Kind::Symbol
            && all[i + 1].text.compare(collation, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace SqlText
