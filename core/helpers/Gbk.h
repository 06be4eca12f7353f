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
// Length of the text in GBK bytes (a Chinese character counts two).
int byteLength(const QString &text);
} // namespace Gbk
