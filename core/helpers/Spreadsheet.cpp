#include "core/helpers/Spreadsheet.h"

#include "core/helpers/Gbk.h"
#include "core/helpers/XlsWriter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QUrl>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <freexl.h>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

const QByteArray kCompoundMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");
const QByteArray kTextFormat = QByteArrayLiteral("@");
const QString kDamaged = QStringLiteral("Excel文件已损坏");

QString numberText(double d)
{
    if (d == 0)
        return QStringLiteral("0");
    return QString::number(d, 'g', 15);
}

} // namespace

Spreadsheet::Cell *Spreadsheet::cellFor(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return nullptr;
    if (m_rows.size() < row)
        m_rows.resize(row);
    QVector<Cell> &r = m_rows[row - 1];
    if (r.size() < column)
        r.resize(column);
    return &r[column - 1];
}

const Spreadsheet::Cell *Spreadsheet::cellAt(int row, int column) const
{
    if (row < 1 || row > m_rows.size() || column < 1 || column > m_rows[row - 1].size())
        return nullptr;
    return &m_rows[row - 1][column - 1];
}

void Spreadsheet::close()
{
    m_rows.clear();
    m_error.clear();
}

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
    for (const QVector<Cell> &r : m_rows)
        for (int c = r.size(); c > used; --c)
            if (r[c - 1].kind != 0) {
                used = c;
                break;
            }
    return used;
}

QString Spreadsheet::cellText(int row, int column) const
{
    const Cell *c = cellAt(row, column);
    if (!c || c->kind == 0)
        return QString();
    return c->kind == 2 ? numberText(c->number) : c->text;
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
    return c->text.trimmed().toDouble();
}

bool Spreadsheet::setCellText(int row, int column, const QString &text)
{
    Cell *c = cellFor(row, column);
    if (!c)
        return false;
    if (text.isEmpty()) {
        c->kind = 0;
        c->text.clear();
        return true;
    }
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
    close();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    QByteArray head = f.peek(8);
    if (head == kCompoundMagic) {
        f.close();
        return openCompound(path);
    }
    if (head.size() >= 4 && quint8(head[0]) == 0x09 && head[1] == 0 && quint8(head[2]) == 4 && head[3] == 0)
        return openBiff2(f.readAll());
    m_error = QStringLiteral("不是Excel工作簿文件");
    return false;
}

// The plain record stream: BOF, FORMAT records and the cell records our
// writer makes (LABEL, INTEGER, NUMBER), up to EOF.
bool Spreadsheet::openBiff2(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype n = data.size();
    QVector<QByteArray> formats;
    qsizetype pos = 0;
    auto bad = [this] {
        close();
        m_error = kDamaged;
        return false;
    };
    while (pos + 4 <= n) {
        quint16 id = qFromLittleEndian<quint16>(p + pos);
        quint16 len = qFromLittleEndian<quint16>(p + pos + 2);
        const uchar *d = p + pos + 4;
        if (pos + 4 + len > n)
            return bad();
        pos += 4 + len;
        if (id == 0x000A)
            return true;
        if (id == 0x001E) {
            if (len < 1 || 1 + d[0] > len)
                return bad();
            formats.append(QByteArray(reinterpret_cast<const char *>(d + 1), d[0]));
            continue;
        }
        if (id != 0x0002 && id != 0x0003 && id != 0x0004)
            continue;
        if (len < 7)
            return bad();
        int row = qFromLittleEndian<quint16>(d) + 1;
        int col = qFromLittleEndian<quint16>(d + 2) + 1;
        int format = d[5] & 0x3F;
        Cell *c = cellFor(row, col);
        if (!c)
            continue; // beyond what a sheet holds
        c->textFormat = formats.value(format) == kTextFormat;
        if (id == 0x0002) {
            if (len < 9)
                return bad();
            c->kind = 2;
            c->number = qFromLittleEndian<quint16>(d + 7);
        } else if (id == 0x0003) {
            if (len < 15)
                return bad();
            quint64 bits = qFromLittleEndian<quint64>(d + 7);
            std::memcpy(&c->number, &bits, 8);
            c->kind = 2;
        } else {
            if (len < 8 || 8 + d[7] > len)
                return bad();
            c->text = Gbk::decode(QByteArray(reinterpret_cast<const char *>(d + 8), d[7]));
            c->kind = c->text.isEmpty() ? 0 : 1;
        }
    }
    return bad(); // no EOF: the file was cut short
}

// The reader's answer on its standard output: the magic line, then one record
// per cell ('N' row col number, 'T' row col length UTF-8 bytes), and 'Z' at
// the end; 'E' code when the library refused the file, 'W' when the sheet
// could not be read. Anything else, or no 'Z', means the reader died.
namespace {

const char kReaderArgument[] = "--read-workbook";
const QByteArray kReaderMagic = QByteArrayLiteral("devadurudu-workbook-1\n");
const QString kSheetUnreadable = QStringLiteral("无法读取Excel文件的工作表");

void put(std::FILE *out, const void *data, size_t n)
{
    std::fwrite(data, 1, n, out);
}

template <class T>
void putValue(std::FILE *out, T v)
{
    v = qToLittleEndian(v);
    put(out, &v, sizeof v);
}

void putCell(std::FILE *out, char kind, unsigned int row, unsigned short col)
{
    put(out, &kind, 1);
    putValue<quint32>(out, row);
    putValue<quint16>(out, col);
}

int readCompoundTo(const char *path, std::FILE *out)
{
    put(out, kReaderMagic.constData(), size_t(kReaderMagic.size()));
    const void *h = nullptr;
    const int rc = freexl_open(path, &h);
    if (rc != FREEXL_OK) {
        put(out, "E", 1);
        putValue<qint32>(out, rc);
        return 0;
    }
    unsigned int sheets = 0, rows = 0;
    unsigned short cols = 0;
    if (freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(h, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(h, &rows, &cols) != FREEXL_OK) {
        freexl_close(h);
        put(out, "W", 1);
        return 0;
    }
    for (unsigned int r = 0; r < rows && r < unsigned(Spreadsheet::MaxRows); ++r) {
        for (unsigned short c = 0; c < cols && c < Spreadsheet::MaxColumns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(h, r, c, &v) != FREEXL_OK)
                continue;
            switch (v.type) {
            case FREEXL_CELL_INT:
                putCell(out, 'N', r, c);
                putValue<double>(out, v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                putCell(out, 'N', r, c);
                putValue<double>(out, v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value && *v.value.text_value) {
                    const size_t n = std::strlen(v.value.text_value);
                    putCell(out, 'T', r, c);
                    putValue<quint32>(out, quint32(n));
                    put(out, v.value.text_value, n);
                }
                break;
            default:
                break;
            }
        }
    }
    freexl_close(h);
    put(out, "Z", 1);
    return 0;
}

} // namespace

int Spreadsheet::serveReader(int argc, char **argv)
{
    if (argc != 3 || std::strcmp(argv[1], kReaderArgument) != 0)
        return -1;
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const int rc = readCompoundTo(argv[2], stdout);
    return std::fflush(stdout) == 0 ? rc : 1;
}

bool Spreadsheet::openCompound(const QString &path)
{
    const QString program = QCoreApplication::applicationFilePath();
    if (program.isEmpty()) {
        m_error = QStringLiteral("无法读取Excel文件：没有读取进程");
        return false;
    }
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments({QString::fromLatin1(kReaderArgument), path});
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
    if (!reader.waitForFinished(ReaderTimeoutMs)) {
        reader.kill();
        reader.waitForFinished();
        m_error = kDamaged;
        return false;
    }
    const QByteArray stream = reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0 || !readCells(stream)) {
        const QString why = m_error.isEmpty() ? kDamaged : m_error;
        close();
        m_error = why;
        return false;
    }
    return true;
}

bool Spreadsheet::readCells(const QByteArray &stream)
{
    if (!stream.startsWith(kReaderMagic))
        return false;
    const auto *p = reinterpret_cast<const uchar *>(stream.constData());
    const qsizetype n = stream.size();
    qsizetype pos = kReaderMagic.size();
    while (pos < n) {
        const char kind = char(p[pos++]);
        if (kind == 'Z')
            return pos == n;
        if (kind == 'E' && pos + 4 == n) {
            m_error = QStringLiteral("无法读取Excel文件（错误 %1）").arg(qFromLittleEndian<qint32>(p + pos));
            return false;
        }
        if (kind == 'W' && pos == n) {
            m_error = kSheetUnreadable;
            return false;
        }
        if ((kind != 'N' && kind != 'T') || pos + 6 > n)
            return false;
        const int row = int(qFromLittleEndian<quint32>(p + pos)) + 1;
        const int col = qFromLittleEndian<quint16>(p + pos + 4) + 1;
        pos += 6;
        if (kind == 'N') {
            if (pos + 8 > n)
                return false;
            const double d = qFromLittleEndian<double>(p + pos);
            pos += 8;
            if (!setCellNumber(row, col, d))
                return false;
            continue;
        }
        if (pos + 4 > n)
            return false;
        const quint32 len = qFromLittleEndian<quint32>(p + pos);
        pos += 4;
        if (len > quint64(n - pos))
            return false;
        Cell *cell = cellFor(row, col);
        if (!cell)
            return false;
        cell->kind = 1;
        cell->text = QString::fromUtf8(stream.constData() + pos, qsizetype(len));
        pos += len;
    }
    return false; // cut short
}

bool Spreadsheet::saveAs(const QString &path)
{
    m_error.clear();
    m_changed = Xls::ChangedCells();
    QFile *h = XlsBegin(path, &m_error);
    if (!h)
        return false;
    // One more format, "@", for the cells marked as text.
    XlsWriteFormat(h, kTextFormat);
    XlsWriteCodepage(h);
    const int textFormatIndex = Xls::BuiltinFormatCount;
    const int rows = qMin(int(m_rows.size()), Xls::MaxRow + 1);
    for (int r = 0; r < rows; ++r) {
        const QVector<Cell> &row = m_rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const Cell &cell = row[c];
            if (cell.kind == 0)
                continue;
            XlsSetCellFontFormat(0, cell.textFormat ? textFormatIndex : 0);
            if (cell.kind == 1) {
                bool changed = false;
                XlsWriteLabel(h, r, c, cell.text, &changed);
                m_changed.note(changed, r, c);
            }
            else if (cell.number >= 0 && cell.number <= 0xFFFF && cell.number == std::floor(cell.number))
                XlsWriteInteger(h, r, c, qint64(cell.number));
            else
                XlsWriteNumber(h, r, c, cell.number);
        }
    }
    XlsSetCellFontFormat(0, 0);
    return XlsEnd(h, &m_error);
}

bool Spreadsheet::print(QPrinter *printer) const
{
    QPainter p;
    if (!p.begin(printer))
        return false;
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
        double w = widths[c++];
        while (c < cols && w + widths[c] <= page.width())
            w += widths[c++];
        groups.append({first, c});
    }
    const int rowsPerPage = qMax(1, int(page.height()) / rowHeight);
    bool firstPage = true;
    for (const auto &g : groups) {
        for (int top = 1; top <= rows; top += rowsPerPage) {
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
                    Qt::Alignment align = isNumber(r, c + 1) ? Qt::AlignRight : Qt::AlignLeft;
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
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
