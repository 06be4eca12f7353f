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

// CODEPAGE: the code page of the LABEL texts that follow (936, GBK), for
// readers outside a Chinese locale. Written after the FORMAT records.
void XlsWriteCodepage(QIODevice *h, quint16 codepage = 936);

// Cell records. A row or column outside 0..65535 writes nothing and returns
// false: the record fields are 16 bits and must not wrap.
// *changed (when given) tells whether the cell holds less than the text:
// a character GBK lacks written as "?", or the text cut to 255 bytes.
bool XlsWriteLabel(QIODevice *h, int row, int column, const QString &text, bool *changed = nullptr);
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
constexpr quint16 GbkCodepage = 936;
// GBK bytes of the text, cut at a character boundary to fit a LABEL; a
// character GBK lacks becomes "?". *changed when either happened.
QByteArray labelBytes(const QString &text, bool *changed = nullptr);
// The 21 built-in format texts, as written.
const QByteArray &builtinFormat(int index);

// The cells of a file written with less than their text, and the first of them.
struct ChangedCells {
    int count = 0;
    int row = -1, column = -1; // from 0, as in the records
    void note(bool changed, int r, int c)
    {
        if (!changed)
            return;
        if (count++ == 0)
            row = r, column = c;
    }
};
// For the operator after an export: how many cells were changed and where
// the first is (sheet row and column from 1, the column's title when known);
// empty when none was.
QString changedCellsText(const ChangedCells &c, const QString &columnTitle = QString());
} // namespace Xls
