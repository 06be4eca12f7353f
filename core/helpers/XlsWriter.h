#pragma once
// Writer of the old BIFF2 worksheet stream: a few record functions over an
// open file, and three attribute bytes shared by every cell written after
// they are set. Rows and columns count from 0.

#include <QByteArray>
#include <QString>

class QFile;
class QIODevice;

// Creates (or truncates) the file and writes BOF, FORMATCOUNT 21 and the 21
// built-in FORMAT records; resets the attribute bytes. nullptr when the file
// cannot be created (error, when given, gets the reason).
QFile *XlsBegin(const QString &fileName, QString *error = nullptr);
// Writes EOF, closes and frees the handle. False when any write failed.
bool XlsEnd(QFile *handle, QString *error = nullptr);

void XlsWriteFormat(QIODevice *h, const QByteArray &text);
void XlsWriteFormat(QIODevice *h, const QString &text);
void XlsWriteFormatCount(QIODevice *h, int count);

// Cell records. A row or column outside 0..65535 writes nothing and returns
// false: the record fields are 16 bits and must not wrap.
bool XlsWriteLabel(QIODevice *h, int row, int column, const QString &text);
// INTEGER holds 0..65535 only; any other value goes out as a NUMBER.
bool XlsWriteInteger(QIODevice *h, int row, int column, qint64 value);
bool XlsWriteNumber(QIODevice *h, int row, int column, double value);

void XlsSetCellProtection(bool hidden, bool locked);
void XlsSetCellFontFormat(int font, int format);
void XlsSetCellStyle(bool shaded, bool bottom, bool top, int alignment, bool left, bool right);

void XlsWriteBof(QIODevice *h);
void XlsWriteEof(QIODevice *h);
void XlsWriteRecordHeader(QIODevice *h, quint16 id, quint16 length);
void XlsWriteWord(QIODevice *h, quint16 value);
void XlsWriteByte(QIODevice *h, quint8 value);
void XlsWriteDouble(QIODevice *h, double value);
void XlsWriteBytes(QIODevice *h, const QByteArray &bytes);

namespace Xls {
constexpr int MaxRow = 65535;
constexpr int MaxColumn = 65535;
constexpr int MaxTextBytes = 255;
constexpr int BuiltinFormatCount = 21;
// GBK bytes of the text, cut at a character boundary to fit a LABEL.
QByteArray labelBytes(const QString &text);
// The 21 built-in format texts, as written.
const QByteArray &builtinFormat(int index);
} // namespace Xls
