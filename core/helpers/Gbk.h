#pragma once
// GBK (code page 936): the encoding of every text the system stores in files.

#include <QByteArray>
#include <QString>

namespace Gbk {
QByteArray encode(const QString &text);
// The characters GBK has, encoded; the others are left out instead of
// becoming "?".
QByteArray encodeKnown(const QString &text);
// The text in GBK with every character GBK lacks written as "?"; *replaced
// (when given) is set when there was one.
QByteArray encodeReplacing(const QString &text, bool *replaced = nullptr);
QString decode(const QByteArray &bytes);
// A text file as whatever editor saved it: after a byte-order mark UTF-16
// (LE or BE) or, behind a UTF-8 mark, UTF-8 when the rest is valid UTF-8 and
// GBK otherwise; without a mark GBK, unless the bytes are valid UTF-8 whose
// characters are all Chinese text (GBK bytes practically never are).
QString decodeFile(const QByteArray &bytes);
// The first character of text that GBK cannot hold (a surrogate pair counts
// as one), or an empty string.
QString firstMissing(const QString &text);
// Length of the text in GBK bytes (a Chinese character counts two).
int byteLength(const QString &text);
} // namespace Gbk
