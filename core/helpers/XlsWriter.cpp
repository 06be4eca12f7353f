/*
 * Builds a BIFF2 worksheet as a run of records, each an id and a length followed by that many body
 * bytes, with numbers stored low byte first. XlsBegin opens the file and writes the opening
 * records, the cell calls follow, and XlsEnd ends the stream and frees the file. A cell record is
 * assembled in a stack buffer and stamped with g_attr, so the XlsSetCell calls must come before
 * the cells they are meant for. That state belongs to the whole program, not to one file. Text is
 * turned into GBK and cut to 255 bytes on its way into a record.
 */
#include "core/helpers/XlsWriter.h"

#include "core/helpers/Gbk.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

// The attribute bytes of the next cell records (hidden/locked, font/format, style).
quint8 g_attr[3] = {0, 0, 0};

// XlsBegin writes the texts in this order, and a cell refers to one by its position, the format
// number given to XlsSetCellFontFormat: 2 is 0.00. An entry added in the middle would shift the
// numbers after it.
const QByteArray kFormats[Xls::BuiltinFormatCount] = {
    QByteArrayLiteral("General"),
    QByteArrayLiteral("0"),
    QByteArrayLiteral("0.00"),
    QByteArrayLiteral("#,##0"),
    QByteArrayLiteral("#,##0.00"),
    QByteArray::fromHex("2f22242f22232c2323305f293b2f2f282f22242f22232c2323302f2f29"),
    QByteArray::fromHex("2f22242f22232c2323305f293b5b5265645d2f2f282f22242f22232c2323302f2f29"),
    QByteArray::fromHex("2f22242f22232c2323302e30305f293b2f2f282f22242f22232c2323302e30302f2f29"),
    QByteArray::fromHex("2f22242f22232c2323302e30305f293b5b5265645d2f2f282f22242f22232c2323302e30302f2f29"),
    QByteArrayLiteral("0%"),
    QByteArrayLiteral("0.00%"),
    QByteArrayLiteral("0.00E+00"),
    QByteArrayLiteral("m/d/yy"),
    QByteArrayLiteral("d//-mmm//-yy"),
    QByteArrayLiteral("d//-mmm"),
    QByteArrayLiteral("mmm//-yy"),
    QByteArrayLiteral("h:mm// AM/PM"),
    QByteArrayLiteral("h:mm:ss// AM/PM"),
    QByteArrayLiteral("h:mm"),
    QByteArrayLiteral("h:mm:ss"),
    QByteArrayLiteral("m/d/yy// h:mm"),
};

// Guards the casts in fillCellStart: quint16(65536) is 0 and would put the cell in the first row.
bool inRange(int row, int column)
{
    return row >= 0 && row <= Xls::MaxRow && column >= 0 && column <= Xls::MaxColumn;
}

// Header, position and attribute bytes of a cell record; the value follows at buf + 11.
// A whole record goes out in one write: an export writes over a million of them.
void fillCellStart(char *buf, quint16 id, quint16 length, int row, int column)
{
    qToLittleEndian<quint16>(id, buf);
    qToLittleEndian<quint16>(length, buf + 2);
    qToLittleEndian<quint16>(quint16(row), buf + 4);
    qToLittleEndian<quint16>(quint16(column), buf + 6);
    std::memcpy(buf + 8, g_attr, 3);
}

// Cuts a GBK byte string to at most max bytes without splitting a two-byte character.
QByteArray cutGbk(const QByteArray &bytes, int max)
{
    if (bytes.size() <= max)
        return bytes;
    int i = 0;
    while (i < bytes.size()) {
        // A byte from 0x81 to 0xFE opens a two-byte character. With max 255 and 254 ASCII bytes
        // before such a pair, i stands at 254, 254 + 2 passes 255, and 254 bytes are kept.
        int step = quint8(bytes[i]) >= 0x81 && quint8(bytes[i]) <= 0xFE ? 2 : 1;
        if (i + step > max)
            break;
        i += step;
    }
    return bytes.left(i);
}

} // namespace

const QByteArray &Xls::builtinFormat(int index)
{
    // An index outside the table is clamped: -1 gives the first text, 21 the last.
    return kFormats[qBound(0, index, BuiltinFormatCount - 1)];
}

QString Xls::changedCellsText(const ChangedCells &c, const QString &columnTitle)
{
    if (c.count == 0)
        return QString();
    const QString where = columnTitle.isEmpty() ? QStringLiteral("第%1行第%2列").arg(c.row + 1).arg(c.column + 1)
                                                : QStringLiteral("第%1行第%2列（%3）").arg(c.row + 1).arg(c.column + 1).arg(columnTitle);
    // The column title is put in last, here as part of where, so a "%1" inside it is not taken for
    // a placeholder.
    return QStringLiteral("有%1个单元格的内容未能原样写入：Excel文件的文字用GBK编码，GBK没有的字符写成了“?”；"
                          "一个单元格最多255个字节，超出的部分被截去。第一个是%2。")
        .arg(c.count)
        .arg(where);
}

QByteArray Xls::labelBytes(const QString &text, bool *changed)
{
    bool replaced = false;
    const QByteArray all = Gbk::encodeReplacing(text, &replaced);
    // Judged on the length before the cut: 255 bytes fit, 256 count as changed.
    if (changed)
        *changed = replaced || all.size() > MaxTextBytes;
    return cutGbk(all, MaxTextBytes);
}

void XlsWriteRecordHeader(QIODevice *h, quint16 id, quint16 length)
{
    // length counts the body only, not these four bytes: id 0x000A with length 0 goes out as 0A 00
    // 00 00.
    XlsWriteWord(h, id);
    XlsWriteWord(h, length);
}

void XlsWriteWord(QIODevice *h, quint16 value)
{
    char b[2];
    qToLittleEndian<quint16>(value, b);
    h->write(b, 2);
}

void XlsWriteByte(QIODevice *h, quint8 value)
{
    h->putChar(char(value));
}

void XlsWriteDouble(QIODevice *h, double value)
{
    quint64 bits;
    // The bits are copied, not converted, so the value stays exact and only the byte order is
    // settled.
    std::memcpy(&bits, &value, 8);
    char b[8];
    qToLittleEndian<quint64>(bits, b);
    h->write(b, 8);
}

void XlsWriteBytes(QIODevice *h, const QByteArray &bytes)
{
    h->write(bytes);
}

void XlsWriteBof(QIODevice *h)
{
    XlsWriteRecordHeader(h, 0x0009, 4);
    XlsWriteWord(h, 0x0005);
    XlsWriteWord(h, 0x0010);
}

void XlsWriteEof(QIODevice *h)
{
    XlsWriteRecordHeader(h, 0x000A, 0);
}

void XlsWriteFormatCount(QIODevice *h, int count)
{
    XlsWriteRecordHeader(h, 0x001F, 2);
    XlsWriteWord(h, quint16(qBound(0, count, 0xFFFF)));
}

void XlsWriteFormat(QIODevice *h, const QByteArray &text)
{
    // Cut first, because the text length has to fit the single byte written before it; the record
    // length counts that byte too.
    QByteArray t = cutGbk(text, Xls::MaxTextBytes);
    XlsWriteRecordHeader(h, 0x001E, quint16(1 + t.size()));
    XlsWriteByte(h, quint8(t.size()));
    XlsWriteBytes(h, t);
}

void XlsWriteFormat(QIODevice *h, const QString &text)
{
    XlsWriteFormat(h, Gbk::encodeReplacing(text));
}

void XlsWriteCodepage(QIODevice *h, quint16 codepage)
{
    XlsWriteRecordHeader(h, 0x0042, 2);
    XlsWriteWord(h, codepage);
}

bool XlsWriteLabel(QIODevice *h, int row, int column, const QString &text, bool *changed)
{
    // Set before the range check, so a refused cell does not leave an old value behind.
    if (changed)
        *changed = false;
    if (!inRange(row, column))
        return false;
    const QByteArray t = Xls::labelBytes(text, changed);
    char buf[12 + Xls::MaxTextBytes];
    // The body is row 2, column 2, attributes 3 and text length 1, which makes 8, and then the
    // text: "abc" gives a length of 11 and 15 bytes with the header.
    fillCellStart(buf, 0x0004, quint16(8 + t.size()), row, column);
    buf[11] = char(quint8(t.size()));
    std::memcpy(buf + 12, t.constData(), size_t(t.size()));
    h->write(buf, 12 + t.size());
    return true;
}

bool XlsWriteInteger(QIODevice *h, int row, int column, qint64 value)
{
    // XlsWriteNumber checks the position itself, so these values skip the check below.
    if (value < 0 || value > 0xFFFF)
        return XlsWriteNumber(h, row, column, double(value));
    if (!inRange(row, column))
        return false;
    char buf[13];
    fillCellStart(buf, 0x0002, 9, row, column);
    qToLittleEndian<quint16>(quint16(value), buf + 11);
    h->write(buf, sizeof buf);
    return true;
}

bool XlsWriteNumber(QIODevice *h, int row, int column, double value)
{
    if (!inRange(row, column))
        return false;
    char buf[19];
    fillCellStart(buf, 0x0003, 15, row, column);
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    qToLittleEndian<quint64>(bits, buf + 11);
    h->write(buf, sizeof buf);
    return true;
}

void XlsSetCellProtection(bool hidden, bool locked)
{
    g_attr[0] = quint8((hidden ? 0x80 : 0) | (locked ? 0x40 : 0));
}

void XlsSetCellFontFormat(int font, int format)
{
    // The font takes the top two bits and the format the low six: font 1 with format 14 gives 64 +
    // 14 = 78. Higher bits are dropped, so format 64 would become 0.
    g_attr[1] = quint8((font & 0x03) * 64 + (format & 0x3F));
}

void XlsSetCellStyle(bool shaded, bool bottom, bool top, int alignment, bool left, bool right)
{
    // Alignment takes the low three bits and each flag one bit: shaded, top border and alignment 2
    // give 0x80 + 0x20 + 2 = 0xA2.
    g_attr[2] = quint8((alignment & 0x07) | (shaded ? 0x80 : 0) | (bottom ? 0x40 : 0) | (top ? 0x20 : 0)
                       | (right ? 0x10 : 0) | (left ? 0x08 : 0));
}

QFile *XlsBegin(const QString &fileName, QString *error)
{
    auto *f = new QFile(fileName);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = f->errorString();
        delete f;
        return nullptr;
    }
    XlsWriteBof(f);
    // Otherwise the attributes last set for an earlier file would mark the first cells of this
    // one.
    g_attr[0] = g_attr[1] = g_attr[2] = 0;
    XlsWriteFormatCount(f, Xls::BuiltinFormatCount);
    for (const QByteArray &fmt : kFormats)
        XlsWriteFormat(f, fmt);
    return f;
}

bool XlsEnd(QFile *handle, QString *error)
{
    if (!handle)
        return false;
    XlsWriteEof(handle);
    // Flushed before closing, so that a failure on buffered bytes shows while its reason can still
    // be read: close() resets the error string.
    bool ok = handle->flush() && handle->error() == QFileDevice::NoError;
    if (!ok && error)
        *error = handle->errorString();
    handle->close();
    ok = ok && handle->error() == QFileDevice::NoError;
    if (!ok && error && error->isEmpty())
        *error = handle->errorString();
    delete handle;
    return ok;
}
