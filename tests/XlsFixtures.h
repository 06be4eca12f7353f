#pragma once
// Workbooks made in the test instead of kept as files: a compound-document
// BIFF8 workbook whose cells all share one text (a few bytes a cell, the text
// once), and the plain BIFF2 stream with a cell far to the right in every row.

#include "core/helpers/XlsWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <malloc.h>

namespace XlsFixtures {

inline void putLe16(QByteArray &b, quint16 v)
{
    char d[2];
    qToLittleEndian(v, d);
    b.append(d, 2);
}

inline void putLe32(QByteArray &b, quint32 v)
{
    char d[4];
    qToLittleEndian(v, d);
    b.append(d, 4);
}

inline void record(QByteArray &b, quint16 id, const QByteArray &data)
{
    putLe16(b, id);
    putLe16(b, quint16(data.size()));
    b.append(data);
}

// The container (version 3, 512-byte sectors) around one stream named Workbook.
inline QByteArray compoundFile(QByteArray stream)
{
    const quint32 endOfChain = 0xFFFFFFFE, free = 0xFFFFFFFF, fatSector = 0xFFFFFFFD;
    // padded to whole sectors and past the cut-off below which a stream would go to the mini stream
    const qsizetype size = stream.size();
    stream.append(QByteArray((qMax<qsizetype>(4096, size) + 511) / 512 * 512 - size, '\0'));
    const quint32 sectors = quint32(stream.size() / 512);
    quint32 fats = 1;
    while (sectors + 1 + fats > fats * 128)
        ++fats;
    Q_ASSERT(fats <= 109);
    const quint32 dir = sectors;

    QByteArray out;
    out.append(QByteArray::fromHex("d0cf11e0a1b11ae1"));
    out.append(QByteArray(16, '\0'));
    putLe16(out, 0x003E);
    putLe16(out, 0x0003);
    putLe16(out, 0xFFFE);
    putLe16(out, 9);
    putLe16(out, 6);
    out.append(QByteArray(6, '\0'));
    putLe32(out, 0);
    putLe32(out, fats);
    putLe32(out, dir);
    putLe32(out, 0);
    putLe32(out, 4096);
    putLe32(out, endOfChain);
    putLe32(out, 0);
    putLe32(out, endOfChain);
    putLe32(out, 0);
    for (quint32 i = 0; i < 109; ++i)
        putLe32(out, i < fats ? dir + 1 + i : free);
    out.append(stream);

    auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n(64, '\0');
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name[i].unicode(), n.data() + 2 * i);
        e.append(n);
        putLe16(e, quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)));
        e.append(char(type));
        e.append(char(1)); // black
        putLe32(e, 0xFFFFFFFF);
        putLe32(e, 0xFFFFFFFF);
        putLe32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        putLe32(e, start);
        putLe32(e, size);
        putLe32(e, 0);
        return e;
    };
    out.append(entry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0));
    out.append(entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(qMax<qsizetype>(size, 4096))));
    out.append(entry(QString(), 0, 0xFFFFFFFF, 0, 0));
    out.append(entry(QString(), 0, 0xFFFFFFFF, 0, 0));

    QByteArray fat;
    for (quint32 s = 0; s < fats * 128; ++s) {
        if (s + 1 < sectors)
            putLe32(fat, s + 1);
        else if (s + 1 == sectors || s == dir)
            putLe32(fat, endOfChain);
        else if (s > dir && s <= dir + fats)
            putLe32(fat, fatSector);
        else
            putLe32(fat, free);
    }
    out.append(fat);
    return out;
}

// A BIFF8 workbook of rows x columns cells that all show the one text.
inline QByteArray sharedTextWorkbook(int rows, int columns, const QString &text)
{
    auto bof = [](quint16 type) {
        QByteArray d;
        putLe16(d, 0x0600);
        putLe16(d, type);
        putLe16(d, 0x0DBB);
        putLe16(d, 0x07CC);
        putLe32(d, 0);
        putLe32(d, 6);
        return d;
    };
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray codepage;
    putLe16(codepage, 1200);
    record(globals, 0x0042, codepage);
    // the sheet's position is known once the globals are: its record is fixed in size
    const QByteArray sheetName("Sheet1");
    const int boundSheetAt = globals.size();
    QByteArray boundSheet(6, '\0');
    boundSheet.append(char(sheetName.size()));
    boundSheet.append('\0');
    boundSheet.append(sheetName);
    record(globals, 0x0085, boundSheet);

    // the shared strings, in UTF-16: the text runs on in CONTINUE records,
    // each opening with its flags byte, none longer than 8223 bytes
    const int cells = rows * columns;
    QByteArray utf16;
    for (QChar ch : text)
        putLe16(utf16, ch.unicode());
    QByteArray sst;
    putLe32(sst, quint32(cells));
    putLe32(sst, 1);
    putLe16(sst, quint16(text.size()));
    sst.append('\1');
    qsizetype at = qMin<qsizetype>(utf16.size(), (8223 - sst.size()) / 2 * 2);
    sst.append(utf16.left(at));
    record(globals, 0x00FC, sst);
    while (at < utf16.size()) {
        const qsizetype n = qMin<qsizetype>(utf16.size() - at, 8222);
        record(globals, 0x003C, QByteArray(1, '\1') + utf16.mid(at, n));
        at += n;
    }
    record(globals, 0x000A, QByteArray());
    qToLittleEndian<quint32>(quint32(globals.size()), globals.data() + boundSheetAt + 4);

    QByteArray sheet;
    record(sheet, 0x0809, bof(0x0010));
    QByteArray dims;
    putLe32(dims, 0);
    putLe32(dims, quint32(rows));
    putLe16(dims, 0);
    putLe16(dims, quint16(columns));
    putLe16(dims, 0);
    record(sheet, 0x0200, dims);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            QByteArray cell;
            putLe16(cell, quint16(r));
            putLe16(cell, quint16(c));
            putLe16(cell, 0x0F);
            putLe32(cell, 0);
            record(sheet, 0x00FD, cell);
        }
    record(sheet, 0x000A, QByteArray());
    return compoundFile(globals + sheet);
}

// Our own format: a title in A1 and a number in the last column of every other row.
inline bool writeWideWorkbook(const QString &path, const QString &title)
{
    QFile *h = XlsBegin(path);
    if (!h)
        return false;
    XlsWriteLabel(h, 0, 0, title);
    for (int r = 1; r <= Xls::MaxRow; ++r)
        XlsWriteInteger(h, r, 255, r);
    return XlsEnd(h);
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Bytes the heap holds now.
inline qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

} // namespace XlsFixtures
