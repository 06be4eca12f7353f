#pragma once
// Workbooks made in the test instead of kept as files: compound-document BIFF8
// workbooks as a spreadsheet program saves them (texts, numbers, formulas with
// the results they were saved with), one whose cells all share one text (a
// few bytes a cell, the text once), and the plain BIFF2 stream with a cell far
// to the right in every row.

#include "core/helpers/XlsWriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>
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

// The container (version 3, 512-byte sectors) around one stream named
// Workbook: in sectors of its own, or, as a stream under 4096 bytes may be
// stored, in the root entry's mini stream.
inline QByteArray compoundFile(QByteArray stream, bool mini = false)
{
    const quint32 endOfChain = 0xFFFFFFFE, free = 0xFFFFFFFF, fatSector = 0xFFFFFFFD;
    const qsizetype size = stream.size();
    Q_ASSERT(!mini || size < 4096);
    quint32 rootSize = 0;
    if (mini) {
        stream.append(QByteArray((size + 63) / 64 * 64 - size, '\0'));
        rootSize = quint32(stream.size());
    } else {
        // past the cut-off below which a stream would go to the mini stream
        stream.append(QByteArray(qMax<qsizetype>(4096, size) - size, '\0'));
    }
    const quint32 streamBytes = quint32(stream.size());
    stream.append(QByteArray((stream.size() + 511) / 512 * 512 - stream.size(), '\0'));
    const quint32 sectors = quint32(stream.size() / 512);
    // after the data: the mini table (when there is one), the directory, the allocation table
    const quint32 miniTable = mini ? sectors : endOfChain;
    const quint32 dir = sectors + (mini ? 1 : 0);
    quint32 fats = 1;
    while (dir + 1 + fats > fats * 128)
        ++fats;
    Q_ASSERT(fats <= 109);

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
    putLe32(out, miniTable);
    putLe32(out, mini ? 1 : 0);
    putLe32(out, endOfChain);
    putLe32(out, 0);
    for (quint32 i = 0; i < 109; ++i)
        putLe32(out, i < fats ? dir + 1 + i : free);
    out.append(stream);
    if (mini) {
        QByteArray table;
        const quint32 miniSectors = rootSize / 64;
        for (quint32 i = 0; i < 128; ++i)
            putLe32(table, i + 1 < miniSectors ? i + 1 : i + 1 == miniSectors ? endOfChain : free);
        out.append(table);
    }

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
    out.append(entry(QStringLiteral("Root Entry"), 5, 1, mini ? 0 : endOfChain, rootSize));
    out.append(entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, mini ? quint32(size) : streamBytes));
    out.append(entry(QString(), 0, 0xFFFFFFFF, 0, 0));
    out.append(entry(QString(), 0, 0xFFFFFFFF, 0, 0));

    QByteArray fat;
    for (quint32 s = 0; s < fats * 128; ++s) {
        if (s + 1 < sectors)
            putLe32(fat, s + 1);
        else if (s + 1 == sectors || s == miniTable || s == dir)
            putLe32(fat, endOfChain);
        else if (s > dir && s <= dir + fats)
            putLe32(fat, fatSector);
        else
            putLe32(fat, free);
    }
    out.append(fat);
    return out;
}

inline QByteArray bof(quint16 type)
{
    QByteArray d;
    putLe16(d, 0x0600);
    putLe16(d, type);
    putLe16(d, 0x0DBB);
    putLe16(d, 0x07CC);
    putLe32(d, 0);
    putLe32(d, 6);
    return d;
}

// The workbook stream: globals with the shared-string records given, one
// sheet of rows x columns with the cell records given.
inline QByteArray workbookStream(const QByteArray &sharedStrings, int rows, int columns, const QByteArray &cells)
{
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
    globals.append(sharedStrings);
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
    sheet.append(cells);
    record(sheet, 0x000A, QByteArray());
    return globals + sheet;
}

inline QByteArray utf16(const QString &text)
{
    QByteArray b;
    for (QChar ch : text)
        putLe16(b, ch.unicode());
    return b;
}

// One cell as a spreadsheet program saves it: a shared text, a number, or a
// formula with the result of its last calculation.
struct SheetCell {
    enum Kind { Empty, Text, Number, Formula };
    Kind kind = Empty;
    QString text;      // a text; a formula's text result
    double number = 0; // a number
    QByteArray result; // a formula's eight result bytes
    QByteArray tokens; // and its expression
};

inline SheetCell textCell(const QString &text)
{
    return {SheetCell::Text, text};
}

inline SheetCell numberCell(double number)
{
    return {SheetCell::Number, {}, number};
}

inline QByteArray tokenInt(quint16 v)
{
    QByteArray t(1, '\x1E');
    putLe16(t, v);
    return t;
}

inline QByteArray tokenText(const QString &text)
{
    return QByteArray("\x17", 1) + char(text.size()) + '\1' + utf16(text);
}

// =a+b. Saved calculated, or, as a program that leaves the calculation to the
// next open writes it, with an empty result and the flag to calculate on open.
inline SheetCell sumFormula(quint16 a, quint16 b, bool calculated = true)
{
    QByteArray result;
    if (calculated) {
        result.resize(8);
        qToLittleEndian<double>(double(a) + b, result.data());
    } else {
        result = QByteArray::fromHex("030000000000ffff");
    }
    return {SheetCell::Formula, {}, 0, result, tokenInt(a) + tokenInt(b) + '\x03'};
}

// ="a"&"b", with its text result.
inline SheetCell joinFormula(const QString &a, const QString &b)
{
    return {SheetCell::Formula, a + b, 0, QByteArray::fromHex("000000000000ffff"), tokenText(a) + tokenText(b) + '\x08'};
}

// =REPT("piece",times), with its text result.
inline SheetCell repeatFormula(const QString &piece, quint16 times)
{
    return {SheetCell::Formula, piece.repeated(times), 0, QByteArray::fromHex("000000000000ffff"),
            tokenText(piece) + tokenInt(times) + QByteArray::fromHex("411e00")};
}

// =a/0, saved with its error #DIV/0!.
inline SheetCell divisionByZeroFormula(quint16 a)
{
    return {SheetCell::Formula, {}, 0, QByteArray::fromHex("020007000000ffff"), tokenInt(a) + tokenInt(0) + '\x06'};
}

// A BIFF8 workbook of these rows of cells, in a compound document (its stream
// in the mini stream when mini and it is small enough).
inline QByteArray sheetWorkbook(const QVector<QVector<SheetCell>> &rows, bool mini = false)
{
    QStringList texts;
    QByteArray cells;
    int columns = 0;
    for (int r = 0; r < rows.size(); ++r) {
        columns = qMax(columns, int(rows[r].size()));
        for (int c = 0; c < rows[r].size(); ++c) {
            const SheetCell &cell = rows[r][c];
            QByteArray d;
            putLe16(d, quint16(r));
            putLe16(d, quint16(c));
            putLe16(d, 0x0F);
            if (cell.kind == SheetCell::Text) {
                putLe32(d, quint32(texts.size()));
                texts << cell.text;
                record(cells, 0x00FD, d);
            } else if (cell.kind == SheetCell::Number) {
                QByteArray v(8, '\0');
                qToLittleEndian<double>(cell.number, v.data());
                record(cells, 0x0203, d + v);
            } else if (cell.kind == SheetCell::Formula) {
                d.append(cell.result);
                putLe16(d, cell.result == QByteArray::fromHex("030000000000ffff") ? 0x0002 : 0);
                putLe32(d, 0);
                putLe16(d, quint16(cell.tokens.size()));
                record(cells, 0x0006, d + cell.tokens);
                if (cell.result.at(0) == 0 && quint8(cell.result.at(6)) == 0xFF) {
                    // STRING, running on into CONTINUE records past 8224 bytes
                    const QByteArray chars = utf16(cell.text);
                    QByteArray first;
                    putLe16(first, quint16(cell.text.size()));
                    first.append('\1');
                    qsizetype at = qMin<qsizetype>(chars.size(), (8224 - first.size()) / 2 * 2);
                    record(cells, 0x0207, first + chars.left(at));
                    while (at < chars.size()) {
                        const qsizetype n = qMin<qsizetype>(chars.size() - at, 8222);
                        record(cells, 0x003C, QByteArray(1, '\1') + chars.mid(at, n));
                        at += n;
                    }
                }
            }
        }
    }
    QByteArray sst;
    putLe32(sst, quint32(texts.size()));
    putLe32(sst, quint32(texts.size()));
    for (const QString &t : texts) {
        putLe16(sst, quint16(t.size()));
        sst.append('\1');
        sst.append(utf16(t));
    }
    QByteArray sharedStrings;
    record(sharedStrings, 0x00FC, sst);
    return compoundFile(workbookStream(sharedStrings, int(rows.size()), columns, cells), mini);
}

// A BIFF8 workbook of rows x columns cells that all show the one text.
inline QByteArray sharedTextWorkbook(int rows, int columns, const QString &text)
{
    // the shared strings, in UTF-16: the text runs on in CONTINUE records,
    // each opening with its flags byte, none longer than 8223 bytes
    const int cells = rows * columns;
    const QByteArray chars = utf16(text);
    QByteArray sst;
    putLe32(sst, quint32(cells));
    putLe32(sst, 1);
    putLe16(sst, quint16(text.size()));
    sst.append('\1');
    qsizetype at = qMin<qsizetype>(chars.size(), (8223 - sst.size()) / 2 * 2);
    sst.append(chars.left(at));
    QByteArray sharedStrings;
    record(sharedStrings, 0x00FC, sst);
    while (at < chars.size()) {
        const qsizetype n = qMin<qsizetype>(chars.size() - at, 8222);
        record(sharedStrings, 0x003C, QByteArray(1, '\1') + chars.mid(at, n));
        at += n;
    }

    QByteArray cellRecords;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            QByteArray cell;
            putLe16(cell, quint16(r));
            putLe16(cell, quint16(c));
            putLe16(cell, 0x0F);
            putLe32(cell, 0);
            record(cellRecords, 0x00FD, cell);
        }
    return compoundFile(workbookStream(sharedStrings, rows, columns, cellRecords));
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
