/*
 * Keeps one sheet in memory as rows of cells sorted by column, fills it from an Excel workbook,
 * writes it back and prints it. Reading is split over two processes: open looks at the file's
 * head, openInReader starts this same program with the path, and there serveReader parses the file
 * and answers with records on standard output. The parent gathers them, and readCells walks them
 * twice, first to check, then to build cells. So start-up must hand argv to serveReader before
 * anything is printed, and go on as the normal program when it gives -1.
 */
#include "core/helpers/Spreadsheet.h"

#include "core/helpers/Gbk.h"
#include "core/helpers/XlsRecords.h"
#include "core/helpers/XlsWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QUrl>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <freexl.h>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// The signature of a compound file, the container of BIFF5 and BIFF8 workbooks; all eight bytes
// must match.
const QByteArray kCompoundMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");
const QByteArray kTextFormat = QByteArrayLiteral("@");
const QString kDamaged = QStringLiteral("Excel文件已损坏");

QString tooBigText()
{
    return QStringLiteral("Excel文件太大：一个工作表最多读取%1个单元格、%2MB文字")
        .arg(Spreadsheet::MaxReadCells)
        .arg(Spreadsheet::MaxReadTextBytes >> 20);
}

// A BIFF2 stream opens with its BOF record: id 0x0009, then length 4, both little-endian, hence
// the bytes 09 00 04 00.
bool isBiff2Head(const QByteArray &head)
{
    return head.size() >= 4 && quint8(head[0]) == 0x09 && head[1] == 0 && quint8(head[2]) == 4 && head[3] == 0;
}

QString numberText(double d)
{
    // Catches -0 as well, which would otherwise be shown as "-0".
    if (d == 0)
        return QStringLiteral("0");
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". From 1e15 upwards the text turns
    // to exponent form, "1e+15".
    return QString::number(d, 'g', 15);
}

} // namespace

namespace {
// The first cell at or right of the column, by binary search, so the row must be sorted by column.
// A template, to serve both const and changeable rows.
template <class Row>
auto findColumn(Row &r, int column)
{
    return std::lower_bound(r.begin(), r.end(), column, [](const auto &c, int col) { return c.column < col; });
}
} // namespace

// Finds the cell or makes an empty one; rows and columns count from 1, and null means outside the
// sheet's limits. The pointer holds only until another cell is made, since growing a vector may
// move its cells.
Spreadsheet::Cell *Spreadsheet::cellFor(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return nullptr;
    if (m_rows.size() < row)
        m_rows.resize(row);
    // Each row stays sorted with one cell per column. In a row holding columns 1 and 3, asking for
    // 5 appends, asking for 2 inserts between them, and asking for 3 returns the cell already
    // there.
    QVector<Cell> &r = m_rows[row - 1];
    // cells mostly arrive left to right
    if (r.isEmpty() || r.last().column < column) {
        r.append(Cell{});
        r.last().column = quint16(column);
        return &r.last();
    }
    auto it = findColumn(r, column);
    if (it == r.end() || it->column != column) {
        it = r.insert(it, Cell{});
        it->column = quint16(column);
    }
    return &*it;
}

// Looks up without creating; a column out of range is simply not found.
const Spreadsheet::Cell *Spreadsheet::cellAt(int row, int column) const
{
    if (row < 1 || row > m_rows.size())
        return nullptr;
    const QVector<Cell> &r = m_rows[row - 1];
    const auto it = findColumn(r, column);
    return it != r.end() && it->column == column ? &*it : nullptr;
}

void Spreadsheet::close()
{
    // The error text goes too, so a caller that wants to report one must set it after close.
    m_rows.clear();
    m_error.clear();
}

// Goes up from the bottom, because the last rows may hold nothing but emptied cells or cells
// marked as text without content (kind 0).
int Spreadsheet::usedRows() const
{
    for (int r = m_rows.size(); r >= 1; --r)
        for (const Cell &c : m_rows[r - 1])
            if (c.kind != 0)
                return r;
    return 0;
}

int Spreadsheet::usedColumns() const
{
    int used = 0;
    // A row is walked from its right end, and only while its columns lie beyond the best so far:
    // with used at 5, a row whose last cell is in column 4 is left after one comparison.
    for (const QVector<Cell> &r : m_rows)
        for (auto c = r.crbegin(); c != r.crend() && c->column > used; ++c)
            if (c->kind != 0) {
                used = c->column;
                break;
            }
    return used;
}

// The kinds are 0 empty, 1 text, 2 number and 3 a formula without a result. The last has its text
// cleared on reading, so it shows as an empty string here.
QString Spreadsheet::cellText(int row, int column) const
{
    const Cell *c = cellAt(row, column);
    if (!c || c->kind == 0)
        return QString();
    return c->kind == 2 ? numberText(c->number) : c->text;
}

bool Spreadsheet::isFormulaWithoutResult(int row, int column) const
{
    const Cell *c = cellAt(row, column);
    return c && c->kind == 3;
}

bool Spreadsheet::isNumber(int row, int column) const
{
    const Cell *c = cellAt(row, column);
    return c && c->kind == 2;
}

double Spreadsheet::cellNumber(int row, int column) const
{
    const Cell *c = cellAt(row, column);
    if (!c || c->kind == 0)
        return 0;
    if (c->kind == 2)
        return c->number;
    // Text is parsed with a point as the decimal sign whatever the locale; text that is no number,
    // and a formula without a result, give 0.
    return c->text.trimmed().toDouble();
}

bool Spreadsheet::setCellText(int row, int column, const QString &text)
{
    Cell *c = cellFor(row, column);
    if (!c)
        return false;
    // Emptying keeps the textFormat mark, so a text typed later into the same cell is still kept
    // as text.
    if (text.isEmpty()) {
        c->kind = 0;
        c->text.clear();
        return true;
    }
    // Text becomes a number only if the number is shown exactly as typed: "12.5" does, while
    // "007", "1.50" and a 16-digit number stay text because numberText would give them back
    // differently. The isfinite test keeps "inf" and "nan" as text.
    if (!c->textFormat) {
        bool ok = false;
        double d = text.toDouble(&ok);
        if (ok && std::isfinite(d) && numberText(d) == text) {
            c->kind = 2;
            c->number = d;
            c->text.clear();
            return true;
        }
    }
    c->kind = 1;
    c->text = text;
    return true;
}

// Stores a number even in a cell marked as text; saveAs then writes the number with the text
// format.
bool Spreadsheet::setCellNumber(int row, int column, double value)
{
    Cell *c = cellFor(row, column);
    if (!c)
        return false;
    c->kind = 2;
    c->number = value;
    c->text.clear();
    return true;
}

// Set the mark before the text: setCellText looks at it when it runs, and a number already stored
// is not turned back into text here.
bool Spreadsheet::setCellTextFormat(int row, int column)
{
    Cell *c = cellFor(row, column);
    if (!c)
        return false;
    c->textFormat = true;
    return true;
}

bool Spreadsheet::isTextFormat(int row, int column) const
{
    const Cell *c = cellAt(row, column);
    return c && c->textFormat;
}

bool Spreadsheet::open(const QString &path)
{
    // Done first, so a file that is refused leaves an empty sheet instead of the former one.
    close();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    const QByteArray head = f.peek(8);
    f.close();
    // Only these two heads go on to the reader, which picks its parser by the same compound
    // signature.
    if (head != kCompoundMagic && !isBiff2Head(head)) {
        m_error = QStringLiteral("不是Excel工作簿文件");
        return false;
    }
    try {
        return openInReader(path);
    } catch (const std::bad_alloc &) {
        // Cells built before memory ran out are dropped; the message is set afterwards because
        // close clears it.
        close();
        m_error = tooBigText();
        return false;
    }
}

// The reader's answer on its standard output: the magic line, then one record
// per cell, row and column from 0 ('N' row col number; 'T' row col length
// UTF-8 bytes; 'G' the same with GBK bytes; 'F' row col, the cell is marked
// as text; 'U' row col, a formula without a result to show), and at the end
// 'Z' when the sheet was read whole, 'E' code when the library refused the
// file, 'W' when the sheet could not be read, 'D' when the file is damaged,
// 'B' when the sheet holds more than a reader takes. Anything else, or no
// end, means the reader died.
namespace {

// Written by openInReader and compared by serveReader, so both ends must use this one constant.
const char kReaderArgument[] = "--read-workbook";
const QByteArray kReaderMagic = QByteArrayLiteral("devadurudu-workbook-2\n");
const QString kSheetUnreadable = QStringLiteral("无法读取Excel文件的工作表");

void put(std::FILE *out, const void *data, size_t n)
{
    std::fwrite(data, 1, n, out);
}

// Fixes the byte order whatever the machine; the width is that of T, which is why the calls name
// the type. An 'N' record thus takes 1 + 4 + 2 + 8 = 15 bytes.
template <class T>
void putValue(std::FILE *out, T v)
{
    v = qToLittleEndian(v);
    put(out, &v, sizeof v);
}

// The cells of one sheet on their way out, counted against what a reader takes.
class CellWriter {
public:
    explicit CellWriter(std::FILE *out) : m_out(out) {}

    bool number(unsigned row, unsigned col, double d)
    {
        if (!room(0))
            return false;
        start('N', row, col);
        putValue<double>(m_out, d);
        return true;
    }
    bool text(char kind, unsigned row, unsigned col, const char *bytes, size_t n)
    {
        // Room is asked for before the first byte goes out, so a refused record leaves nothing
        // half written and the caller can follow with 'B'.
        if (!room(n))
            return false;
        start(kind, row, col);
        putValue<quint32>(m_out, quint32(n));
        put(m_out, bytes, n);
        return true;
    }
    bool markText(unsigned row, unsigned col) { return mark('F', row, col); }
    bool noResult(unsigned row, unsigned col) { return mark('U', row, col); }
    void end(char kind) { put(m_out, &kind, 1); }
    // The one end mark with a value: four more bytes for the library's code.
    void refused(qint32 code)
    {
        end('E');
        putValue<qint32>(m_out, code);
    }

private:
    bool mark(char kind, unsigned row, unsigned col)
    {
        if (!room(0))
            return false;
        start(kind, row, col);
        return true;
    }
    bool room(size_t textBytes)
    {
        // Counts first and compares after, and the counts never go down, so one refusal by either
        // limit is followed by refusals for the rest of the sheet. Marks count as cells too: a
        // number in a cell marked as text uses up two.
        m_textBytes += qint64(textBytes);
        return ++m_cells <= Spreadsheet::MaxReadCells && m_textBytes <= Spreadsheet::MaxReadTextBytes;
    }
    void start(char kind, unsigned row, unsigned col)
    {
        put(m_out, &kind, 1);
        putValue<quint32>(m_out, row);
        putValue<quint16>(m_out, quint16(col));
    }
    std::FILE *m_out;
    qint64 m_cells = 0;
    qint64 m_textBytes = 0;
};

// Formula cells on their way out. A text result comes in the STRING record
// after its FORMULA (in BIFF8 running on into CONTINUE records); a formula
// whose text never comes has nothing to show.
class FormulaCells {
public:
    explicit FormulaCells(CellWriter &w) : m_w(w) {}

    // result: the record's eight result bytes
    bool formula(unsigned row, unsigned col, const uchar *result)
    {
        // A formula before this one may still lack its text; it goes out now as one without a
        // result, before its position is overwritten.
        if (!end())
            return false;
        const Xls::FormulaResult r = Xls::formulaResult(result);
        if (r.kind == Xls::FormulaResult::Number)
            return m_w.number(row, col, r.number);
        if (r.kind == Xls::FormulaResult::None)
            return m_w.noResult(row, col);
        // The result is a text: nothing is written yet, only the position is kept until the STRING
        // record comes.
        m_waiting = true;
        m_row = row;
        m_col = col;
        m_left = -1;
        m_text.clear();
        return true;
    }
    // Together these split the wait in two: before the STRING record m_left is -1, and while its
    // characters run on into CONTINUE records it is above 0.
    bool waitingForText() const { return m_waiting && m_left < 0; }
    bool gathering() const { return m_waiting && m_left > 0; }

    // A text in bytes of the workbook's code page (BIFF2, BIFF5): GBK, or
    // plain ASCII in another code page; other bytes are not guessed at.
    bool bytes(const uchar *d, size_t n, bool gbk)
    {
        // The position written is the one formula() kept; the STRING record itself names no cell.
        m_waiting = false;
        if (!gbk && std::any_of(d, d + n, [](uchar c) { return c >= 0x80; }))
            return m_w.noResult(m_row, m_col);
        return m_w.text('G', m_row, m_col, reinterpret_cast<const char *>(d), n);
    }
    // BIFF8 STRING: the count of characters, flags (and the sizes of the
    // formatting that follows the characters), the characters.
    bool unicode(const uchar *d, int size)
    {
        // Too short to hold count and flags, so the text counts as missing.
        if (size < 3)
            return end();
        m_left = qFromLittleEndian<quint16>(d);
        // Characters start after the count and flags (3 bytes), 2 more with flag 0x08 and 4 more
        // with 0x04: at 5, 7, or 9 with both. The qMin below keeps the start inside a short
        // record.
        const int at = 3 + (d[2] & 0x08 ? 2 : 0) + (d[2] & 0x04 ? 4 : 0);
        return chars(d + qMin(at, size), d + size, d[2] & 0x01);
    }
    // CONTINUE: one flags byte, then more of the characters.
    bool continued(const uchar *d, int size)
    {
        // CONTINUE records also follow other records of a sheet; without a text under way they are
        // passed over, which is no failure.
        if (!gathering() || size < 1)
            return true;
        // Each CONTINUE states its own width, so a text may begin with one byte a character and go
        // on with two.
        return chars(d + 1, d + size, d[0] & 0x01);
    }
    // Another record of the sheet, or its end: a text still missing will not come.
    bool end()
    {
        // Does nothing when no text is awaited, so it can be called before any cell. False means
        // what it means elsewhere here: the writer has no room left.
        if (!m_waiting)
            return true;
        m_waiting = false;
        return m_w.noResult(m_row, m_col);
    }

private:
    bool chars(const uchar *p, const uchar *end, bool wide)
    {
        const int width = wide ? 2 : 1;
        // Narrow characters are the low byte of their code, the high byte being 0. The width test
        // stops before half a wide character at the end of a record.
        for (; m_left > 0 && end - p >= width; p += width, --m_left)
            m_text.append(QChar(wide ? qFromLittleEndian<quint16>(p) : *p));
        // Still owed characters: a count of 5 with two in this record leaves m_left at 3, and the
        // wait goes on for a CONTINUE. At 0 the whole text is written at once.
        if (m_left > 0)
            return true;
        m_waiting = false;
        const QByteArray utf8 = m_text.toUtf8();
        return m_w.text('T', m_row, m_col, utf8.constData(), size_t(utf8.size()));
    }

    CellWriter &m_w;
    bool m_waiting = false;
    unsigned m_row = 0, m_col = 0;
    int m_left = -1; // characters of the text still to come; -1 before its STRING
    QString m_text;
};

// The formula cells of the first sheet of a BIFF5/BIFF8 workbook, which the
// workbook library passes over: 'Z' when read, 'D' when the workbook is
// damaged (or encrypted), 'B' when the sheet holds more than a reader takes.
char readFormulas(const QByteArray &file, CellWriter &w)
{
    const auto stream = Xls::workbookStream(file);
    if (!stream)
        return 'D';
    Xls::RecordReader globals(*stream);
    // The stream must open with a BOF record; its version field 0x0600 means BIFF8, and another
    // value is read the BIFF5 way.
    if (!globals.next() || globals.id != 0x0809 || globals.size < 2)
        return 'D';
    const bool biff8 = qFromLittleEndian<quint16>(globals.data) == 0x0600;
    quint16 codepage = 0;
    qint64 sheetAt = -1;
    // Up to the EOF of the workbook's globals this gathers the code page for BIFF5 texts and the
    // stream position of the first sheet. The sheetAt < 0 test keeps later sheets from replacing
    // it; it has to be the sheet readCompound selects.
    while (globals.next() && globals.id != 0x000A) {
        if (globals.id == 0x002F) // FILEPASS
            return 'D';
        if (globals.id == 0x0042 && globals.size >= 2)
            codepage = qFromLittleEndian<quint16>(globals.data);
        if (globals.id == 0x0085 && globals.size >= 4 && sheetAt < 0)
            sheetAt = qFromLittleEndian<quint32>(globals.data);
    }
    Xls::RecordReader sheet(*stream, sheetAt);
    // The test of sheetAt comes first, so nothing is read from the stream when no sheet was named.
    if (sheetAt < 0 || !sheet.next() || sheet.id != 0x0809)
        return 'D';
    FormulaCells cells(w);
    while (sheet.next()) {
        bool fits = true;
        switch (sheet.id) {
        case 0x000A:
            // A text still awaited at the sheet's end is settled before the answer, and that last
            // record may itself find no room.
            return cells.end() ? 'Z' : 'B';
        case 0x0006: {
            // Guards the reads below: row at 0, column at 2 and the eight result bytes from 6.
            if (sheet.size < 20)
                return 'D';
            const unsigned row = qFromLittleEndian<quint16>(sheet.data);
            const unsigned col = qFromLittleEndian<quint16>(sheet.data + 2);
            // A column beyond the sheet's limit is left out, but the formula before it is still
            // closed. Nothing is then awaited, so a STRING that follows is ignored.
            fits = col < unsigned(Spreadsheet::MaxColumns) ? cells.formula(row, col, sheet.data + 6) : cells.end();
            break;
        }
        case 0x0207:
            if (!cells.waitingForText())
                break;
            if (biff8) {
                fits = cells.unicode(sheet.data, sheet.size);
            } else {
                // In BIFF5 a 16-bit count of bytes leads the text. A record too short for the
                // count, or a count larger than the bytes present, is treated as a missing text.
                const int n = sheet.size >= 2 ? qFromLittleEndian<quint16>(sheet.data) : -1;
                fits = n >= 0 && n <= sheet.size - 2 ? cells.bytes(sheet.data + 2, size_t(n), codepage == Xls::GbkCodepage)
                                                     : cells.end();
            }
            break;
        case 0x003C:
            fits = cells.continued(sheet.data, sheet.size);
            break;
        default:
            // Any other record breaks off a text under way. Before the STRING the wait goes on,
            // since shared-formula and array records may stand between a FORMULA and its STRING.
            if (cells.gathering())
                fits = cells.end();
        }
        if (!fits)
            return 'B';
    }
    return 'D'; // no EOF
}

// Writes the first sheet through FreeXL, then adds the formula cells from a second pass over the
// file. Formulas therefore come after all other cells, and cellFor has to insert them into rows
// already built.
void readCompound(const char *path, CellWriter &w)
{
    const void *h = nullptr;
    const int rc = freexl_open(path, &h);
    // Reported as too big, not as a refusal with a code.
    if (rc == FREEXL_INSUFFICIENT_MEMORY) {
        w.end('B');
        return;
    }
    if (rc != FREEXL_OK) {
        w.refused(rc);
        return;
    }
    if (!h) {
        // the library gave up on the file but said nothing (seen with long
        // texts that run on in CONTINUE records)
        w.end('D');
        return;
    }
    unsigned int sheets = 0, rows = 0;
    unsigned short cols = 0;
    // The conditions run left to right: the sheet must be there and selected before its dimensions
    // are asked for.
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(h, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) {
        freexl_close(h);
        w.end('W');
        return;
    }
    bool fits = true;
    for (unsigned int r = 0; fits && r < rows && r < unsigned(Spreadsheet::MaxRows); ++r) {
        for (unsigned short c = 0; fits && c < cols && c < Spreadsheet::MaxColumns; ++c) {
            FreeXL_CellValue v;
            // One cell the library cannot give is skipped; the sheet goes on.
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                fits = w.number(r, c, v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                fits = w.number(r, c, v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // The library hands dates and times over as text, so they arrive as text cells, not as
            // day numbers.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value && *v.value.text_value)
                    fits = w.text('T', r, c, v.value.text_value, std::strlen(v.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    // Closed before the file is read again, so that both are not held in memory at once.
    freexl_close(h);
    if (!fits)
        return w.end('B');
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return w.end('D');
    // The argument is evaluated first: readFormulas writes its cells, and the letter it returns
    // then goes out as the end mark.
    w.end(readFormulas(file.readAll(), w));
}

// The plain record stream: BOF, FORMAT records, the cell records our writer
// makes (LABEL, INTEGER, NUMBER) and those of formulas (FORMULA, and STRING
// after a text result), up to EOF; read a record at a time.
void readBiff2(std::FILE *in, CellWriter &w)
{
    // a cell names its format in six bits: only the first 64 formats count
    bool textFormat[64] = {};
    int formats = 0;
    Xls::RecordReader records(in);
    FormulaCells formulas(w);
    while (records.next()) {
        const quint16 id = records.id;
        const quint16 len = records.size;
        const uchar *d = records.data;
        // EOF ends the sheet; a text still awaited is given out before the mark.
        if (id == 0x000A)
            return w.end(formulas.end() ? 'Z' : 'B');
        if (id == 0x001E) {
            // The length byte plus the text must fit the record; this also makes d[1] readable in
            // the test for "@".
            if (len < 1 || 1 + d[0] > len)
                return w.end('D');
            if (formats < 64)
                textFormat[formats] = d[0] == 1 && d[1] == '@';
            // Formats are numbered by their order in the file, and a cell refers to that number,
            // so the ones that are not "@" are counted as well.
            ++formats;
            continue;
        }
        if (id == 0x0007) {
            if (!formulas.waitingForText())
                continue;
            // BIFF2 has a one-byte length before the text. The bytes are passed on as GBK, to be
            // decoded in the parent process.
            if (len < 1 || 1 + d[0] > len)
                return w.end('D');
            if (!formulas.bytes(d + 1, d[0], true))
                return w.end('B');
            continue;
        }
        // Records that hold no cell are passed over without ending the wait for a formula's text.
        if (id != 0x0002 && id != 0x0003 && id != 0x0004 && id != 0x0006)
            continue;
        // The part all four cell records share: two bytes of row, two of column, three of
        // attributes.
        if (len < 7)
            return w.end('D');
        if (!formulas.end())
            return w.end('B');
        const unsigned row = qFromLittleEndian<quint16>(d);
        const unsigned col = qFromLittleEndian<quint16>(d + 2);
        if (col >= unsigned(Spreadsheet::MaxColumns))
            continue; // beyond what a sheet holds
        // The low six bits of the second attribute byte are the format number, 0 to 63, which
        // matches the size of textFormat. The mark goes out before the value as a record of its
        // own.
        bool fits = !textFormat[d[5] & 0x3F] || w.markText(row, col);
        if (id == 0x0002) {
            // Each kind checks its own length after the seven shared bytes: 7 + 2 = 9 for INTEGER,
            // 7 + 8 = 15 for NUMBER, 7 + 1 + the text for LABEL.
            if (len < 9)
                return w.end('D');
            fits = fits && w.number(row, col, qFromLittleEndian<quint16>(d + 7));
        } else if (id == 0x0003) {
            if (len < 15)
                return w.end('D');
            // The eight bytes are brought to the machine's order as an integer and then copied
            // into the double bit for bit.
            const quint64 bits = qFromLittleEndian<quint64>(d + 7);
            double v;
            std::memcpy(&v, &bits, 8);
            fits = fits && w.number(row, col, v);
        } else if (id == 0x0004) {
            if (len < 8 || 8 + d[7] > len)
                return w.end('D');
            fits = fits && w.text('G', row, col, reinterpret_cast<const char *>(d + 8), d[7]);
        } else {
            if (len < 17)
                return w.end('D');
            fits = fits && formulas.formula(row, col, d + 7);
        }
        if (!fits)
            return w.end('B');
    }
    w.end('D'); // no EOF: the file was cut short
}

// Gives 0 even when the workbook cannot be read: the failure is told by the end mark in the
// stream, and another exit code would make the parent throw that answer away.
int readWorkbookTo(const char *path, std::FILE *out)
{
    put(out, kReaderMagic.constData(), size_t(kReaderMagic.size()));
    CellWriter w(out);
    std::FILE *in = std::fopen(path, "rb");
    if (!in) {
        w.end('D');
        return 0;
    }
    char head[8] = {};
    const size_t got = std::fread(head, 1, 8, in);
    try {
        // A file shorter than eight bytes cannot be a compound one and goes to the BIFF2 parser.
        if (got == 8 && QByteArray(head, 8) == kCompoundMagic) {
            std::fclose(in);
            readCompound(path, w);
            return 0;
        }
        std::rewind(in);
        readBiff2(in, w);
    } catch (const std::bad_alloc &) {
        w.end('B');
    }
    std::fclose(in);
    return 0;
}

} // namespace

int Spreadsheet::serveReader(int argc, char **argv)
{
    // An ordinary start of the program; any other return value is the exit code of the reader
    // process.
    if (argc != 3 || std::strcmp(argv[1], kReaderArgument) != 0)
        return -1;
    // Cell records are a few bytes each, so they are gathered into blocks of 64 KB. This must come
    // before the first output to the stream.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const int rc = readWorkbookTo(argv[2], stdout);
    // If the last block cannot be written, the exit code 1 makes the parent refuse the cut answer.
    return std::fflush(stdout) == 0 ? rc : 1;
}

bool Spreadsheet::openInReader(const QString &path)
{
    // The reader is this very executable, started again with the reader argument.
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        m_error = QStringLiteral("无法读取Excel文件：没有读取进程");
        return false;
    }
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({QString::fromLatin1(kReaderArgument), path});
    // The reader gets no input to wait for, and messages on its error output cannot fill a pipe
    // that nobody empties.
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    reader.setChildProcessModifier([] {
        // a file that makes the library allocate without end fails in the
        // reader alone, and a crash leaves no core file behind
        const rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
        setrlimit(RLIMIT_AS, &memory);
        const rlimit core{0, 0};
        setrlimit(RLIMIT_CORE, &core);
    });
#endif
    reader.start();
    if (!reader.waitForStarted()) {
        m_error = QStringLiteral("无法读取Excel文件：") + reader.errorString();
        return false;
    }
    // Ends the reader and waits until it is gone, so it is not running when the QProcess is
    // destroyed. It returns false so that a caller can return its result directly.
    auto stop = [&reader, this](const QString &why) {
        reader.kill();
        reader.waitForFinished();
        m_error = why;
        return false;
    };
    // taken as it comes, so that no answer can grow past what a sheet may hold
    const qint64 most = kReaderMagic.size() + qint64(MaxReadCells) * 15 + MaxReadTextBytes + 16;
    const QDeadlineTimer deadline(ReaderTimeoutMs);
    QByteArray stream;
    for (;;) {
        // Taken before the output is collected: the pass that finds the process ended still picks
        // up its last bytes.
        const bool ended = reader.state() == QProcess::NotRunning;
        stream += reader.readAllStandardOutput();
        // The limit allows 15 bytes a record, the size of the largest fixed part ('N'; a text has
        // 1 + 6 + 4 = 11 before its bytes), all the text a reader may send, and 16 spare bytes,
        // which cover the end mark of at most five.
        if (stream.size() > most)
            return stop(tooBigText());
        if (ended)
            break;
        if (deadline.hasExpired())
            return stop(kDamaged);
        // Waits at most 200 ms, so a silent reader still meets the deadline check.
        reader.waitForReadyRead(200);
    }
    // walked once before any cell is made: a refused sheet costs no memory
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0 || !readCells(stream, false)) {
        // The reason is copied before close clears it. A crash, or a stream that breaks off, sets
        // none and is reported as a damaged file.
        const QString why = m_error.isEmpty() ? kDamaged : m_error;
        close();
        m_error = why;
        return false;
    }
    return readCells(stream, true);
}

// True only for a stream that runs without a break from the magic line to a final 'Z'. With build
// false the same walk checks lengths and kinds and sets m_error, but makes no cells.
bool Spreadsheet::readCells(const QByteArray &stream, bool build)
{
    if (!stream.startsWith(kReaderMagic))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(stream.constData());
    const qsizetype n = stream.size();
    qsizetype pos = kReaderMagic.size();
    while (pos < n) {
        const char kind = char(p[pos++]);
        switch (kind) {
        case 'Z':
            // The end mark has to be the very last byte; anything after it makes the answer
            // invalid.
            return pos == n;
        case 'E':
            if (pos + 4 != n)
                return false;
            m_error = QStringLiteral("无法读取Excel文件（错误 %1）").arg(qFromLittleEndian<qint32>(p + pos));
            return false;
        case 'W':
            if (pos == n)
                m_error = kSheetUnreadable;
            return false;
        case 'D':
            if (pos == n)
                m_error = kDamaged;
            return false;
        case 'B':
            if (pos == n)
                m_error = tooBigText();
            return false;
        case 'N':
        case 'T':
        case 'G':
        case 'F':
        case 'U':
            break;
        default:
            return false;
        }
        if (pos + 6 > n)
            return false;
        // The stream counts rows and columns from 0, the sheet from 1: 0, 0 becomes cell 1, 1.
        const int row = int(qFromLittleEndian<quint32>(p + pos)) + 1;
        const int col = qFromLittleEndian<quint16>(p + pos + 4) + 1;
        pos += 6;
        // Null throughout the checking walk, so each write below is behind a test while pos moves
        // on the same way in both walks.
        Cell *cell = build ? cellFor(row, col) : nullptr;
        if (build && !cell)
            return false;
        // Sets the mark alone: a cell that gets no value record stays empty, and a value keeps the
        // kind its own record gave it.
        if (kind == 'F') {
            if (cell)
                cell->textFormat = true;
            continue;
        }
        if (kind == 'U') {
            if (cell) {
                cell->kind = 3;
                cell->text.clear();
            }
            continue;
        }
        if (kind == 'N') {
            if (pos + 8 > n)
                return false;
            if (cell) {
                cell->kind = 2;
                cell->number = qFromLittleEndian<double>(p + pos);
                cell->text.clear();
            }
            pos += 8;
            continue;
        }
        if (pos + 4 > n)
            return false;
        const quint32 len = qFromLittleEndian<quint32>(p + pos);
        pos += 4;
        // Compared with the bytes left instead of added to pos, so even a length of 0xFFFFFFFF is
        // refused before pos moves.
        if (len > quint64(n - pos))
            return false;
        if (cell) {
            // A view into the stream without a copy; the cell gets a decoded string of its own, so
            // it does not depend on the stream later.
            const QByteArray bytes = QByteArray::fromRawData(stream.constData() + pos, qsizetype(len));
            cell->text = kind == 'T' ? QString::fromUtf8(bytes) : Gbk::decode(bytes);
            cell->kind = cell->text.isEmpty() ? 0 : 1;
        }
        pos += len;
    }
    return false; // cut short
}

bool Spreadsheet::saveAs(const QString &path)
{
    m_error.clear();
    // Starts afresh, so the list tells of this save alone.
    m_changed = Xls::ChangedCells();
    // closed (and the partial file left behind) whatever happens on the way
    std::unique_ptr<QFile, void (*)(QFile *)> h(XlsBegin(path, &m_error), [](QFile *f) {
        if (f)
            XlsEnd(f);
    });
    if (!h)
        return false;
    try {
        // One more format, "@", for the cells marked as text.
        XlsWriteFormat(h.get(), kTextFormat);
        XlsWriteCodepage(h.get());
        // Formats are numbered from 0, so the one added after the built-in ones gets their count
        // as its number. Another format written before it would shift this.
        const int textFormatIndex = Xls::BuiltinFormatCount;
        const int rows = qMin(int(m_rows.size()), Xls::MaxRow + 1);
        for (int r = 0; r < rows; ++r) {
            for (const Cell &cell : m_rows[r]) {
                // Empty cells are not written, so a text mark on one is not saved; a formula
                // without a result has nothing to write either.
                if (cell.kind == 0 || cell.kind == 3)
                    continue;
                const int c = cell.column - 1;
                // The choice of format is not tied to the open file: it is set anew for each cell
                // written, and put back to 0 on both ways out so that a later writer does not
                // inherit it.
                XlsSetCellFontFormat(0, cell.textFormat ? textFormatIndex : 0);
                if (cell.kind == 1) {
                    bool changed = false;
                    XlsWriteLabel(h.get(), r, c, cell.text, &changed);
                    // Positions are noted counting from 0, unlike the rows and columns of this
                    // class.
                    m_changed.note(changed, r, c);
                } else if (cell.number >= 0 && cell.number <= 0xFFFF && cell.number == std::floor(cell.number)) {
                    // The INTEGER record holds an unsigned 16-bit value: 0 to 65535 go here, while
                    // 65536, -1 and 2.5 become NUMBER records.
                    XlsWriteInteger(h.get(), r, c, qint64(cell.number));
                } else {
                    XlsWriteNumber(h.get(), r, c, cell.number);
                }
            }
        }
    } catch (const std::bad_alloc &) {
        XlsSetCellFontFormat(0, 0);
        m_error = QStringLiteral("内存不足，文件没有写完");
        return false;
    }
    XlsSetCellFontFormat(0, 0);
    // release takes the file from h first, so its deleter does not end it a second time, and the
    // result of closing reaches the caller.
    return XlsEnd(h.release(), &m_error);
}

bool Spreadsheet::print(QPrinter *printer) const
{
    QPainter p;
    if (!p.begin(printer))
        return false;
    // From here on all sizes are in units of 1/96 inch: a 300 dpi printer gets a scale of 3.125,
    // so the 13-pixel font comes out equally large on any printer. The page size is divided by the
    // same scale.
    const double scale = printer->resolution() / 96.0;
    p.scale(scale, scale);
    const QRectF page(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size() / scale);

    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    p.setFont(font);
    QFontMetrics fm(font);
    const int rowHeight = fm.height() + 8;
    const int rows = usedRows();
    const int cols = usedColumns();

    QVector<int> widths(cols, 40);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            widths[c - 1] = qBound(widths[c - 1], fm.horizontalAdvance(cellText(r, c)) + 10, int(page.width()));

    // Columns that fit across a page go together; the rows run down the pages of each group.
    QVector<QPair<int, int>> groups;
    for (int c = 0; c < cols;) {
        int first = c;
        // The first column is taken without a test, so each group moves on by at least one. On a
        // page 700 wide, widths of 300, 300 and 200 give the groups 0 to 2 and 2 to 3, the end not
        // included.
        double w = widths[c++];
        while (c < cols && w + widths[c] <= page.width())
            w += widths[c++];
        groups.append({first, c});
    }
    // At least one row, or the loop over the pages would not advance. A height of 1000 with rows
    // of 24 gives 41 rows, so 100 rows take three pages for each group.
    const int rowsPerPage = qMax(1, int(page.height()) / rowHeight);
    bool firstPage = true;
    for (const auto &g : groups) {
        for (int top = 1; top <= rows; top += rowsPerPage) {
            // The painter already stands on the first page; a new one is asked for before each
            // later page.
            if (!firstPage && !printer->newPage()) {
                p.end();
                return false;
            }
            firstPage = false;
            int y = 0;
            for (int r = top; r < top + rowsPerPage && r <= rows; ++r, y += rowHeight) {
                int x = 0;
                for (int c = g.first; c < g.second; ++c) {
                    QRect cellRect(x, y, widths[c], rowHeight);
                    p.drawRect(cellRect);
                    // Columns count from 0 in widths and groups but from 1 in the cell methods,
                    // hence c + 1. Numbers stand to the right.
                    Qt::Alignment align = isNumber(r, c + 1) ? Qt::AlignRight : Qt::AlignLeft;
                    // The margin of 4 on either side is the 8 taken off the width for the
                    // ellipsis.
                    p.drawText(cellRect.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter,
                               fm.elidedText(cellText(r, c + 1), Qt::ElideRight, widths[c] - 8));
                    x += widths[c];
                }
            }
        }
    }
    return p.end();
}

void Spreadsheet::showInDesktop(const QString &path)
{
    // fromLocalFile escapes characters such as "#" and "%", which would otherwise be read as parts
    // of a URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
