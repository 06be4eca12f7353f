/*
 * Takes the workbook stream out of a compound file, walks records and decodes formula results.
 * workbookStream reads the header, the allocation table and the directory in that order, since
 * each step needs the one before, then follows the chain of the entry it found through regular or
 * mini sectors. RecordReader steps through such a stream in memory, or through records read
 * directly from an open file. Broken structure is reported as nullopt or false.
 */
#include "core/helpers/XlsRecords.h"

#include <QString>
#include <QVector>
#include <QtEndian>
#include <cmath>

namespace Xls {

// A record's size field has 16 bits, so 0xFFFF bytes hold the largest body and next() need not
// grow the buffer.
RecordReader::RecordReader(std::FILE *in) : m_in(in), m_bytes(0xFFFF, '\0') {}

RecordReader::RecordReader(const QByteArray &stream, qsizetype from) : m_bytes(stream), m_pos(from) {}

// A record is a two-byte id, a two-byte size and the body. In file mode data points into a buffer
// that the following call overwrites, so copy what must last. After false, id and size may already
// hold values of the incomplete record and must not be used.
bool RecordReader::next()
{
    if (m_in) {
        uchar head[4];
        if (std::fread(head, 1, 4, m_in) != 4)
            return false;
        id = qFromLittleEndian<quint16>(head);
        size = qFromLittleEndian<quint16>(head + 2);
        if (std::fread(m_bytes.data(), 1, size, m_in) != size)
            return false;
        data = reinterpret_cast<const uchar *>(m_bytes.constData());
        return true;
    }
    // The signed limit also covers a buffer shorter than four bytes: it turns negative, and every
    // position is refused.
    if (m_pos < 0 || m_pos > m_bytes.size() - 4)
        return false;
    const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData()) + m_pos;
    id = qFromLittleEndian<quint16>(p);
    size = qFromLittleEndian<quint16>(p + 2);
    if (size > m_bytes.size() - m_pos - 4)
        return false;
    data = p + 4;
    m_pos += 4 + size;
    return true;
}

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;

// Does no bounds check: the caller must know that four bytes exist at this offset. For the header
// fields, the 512-byte test in readHeader ensures it.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// The container's sectors, and the chains of its allocation table.
class Container {
public:
    // Only a reference is kept, so the file's bytes must outlive the container.
    explicit Container(const QByteArray &file) : m_file(file) {}

    bool readHeader()
    {
        if (m_file.size() < 512)
            return false;
        // The sizes are stored as powers of two: 9 means sectors of 512 bytes and 12 means 4096.
        // The mini sector shift must be 6, which is 64 bytes.
        const int shift = qFromLittleEndian<quint16>(m_file.constData() + 0x1E);
        m_miniShift = qFromLittleEndian<quint16>(m_file.constData() + 0x20);
        if ((shift != 9 && shift != 12) || m_miniShift != 6)
            return false;
        // The header takes the place of one sector, hence the minus one. At 512 bytes, a file of
        // 1600 rounds up to 4 and leaves 3 sectors, the last holding 64 bytes.
        m_sector = 1 << shift;
        // the last sector may be short of its full size
        m_sectors = (m_file.size() + m_sector - 1) / m_sector - 1;
        return m_sectors > 0;
    }

    // The allocation table, from the sectors the header and the DIFAT sectors name.
    bool readTable()
    {
        const quint32 tableSectors = le32(m_file, 0x2C);
        if (tableSectors == 0 || tableSectors > quint32(m_sectors))
            return false;
        QVector<quint32> where;
        for (int i = 0; i < 109 && quint32(where.size()) < tableSectors; ++i)
            where.append(le32(m_file, 0x4C + 4 * i));
        quint32 difat = le32(m_file, 0x44);
        // The header has room for 109 table sectors; further ones are listed in DIFAT sectors,
        // whose last entry links to the next. A 512-byte sector thus holds 127 names and one link.
        const int perDifat = m_sector / 4 - 1;
        // The count of visited sectors ends a DIFAT chain that runs in a circle.
        for (qsizetype seen = 0; quint32(where.size()) < tableSectors; ++seen) {
            if (difat >= quint32(m_sectors) || seen >= m_sectors)
                return false;
            const QByteArray s = sector(difat);
            for (int i = 0; i < perDifat && quint32(where.size()) < tableSectors; ++i)
                where.append(le32(s, 4 * i));
            difat = le32(s, 4 * perDifat);
        }
        // entries past the file's last sector name nothing: they are not kept
        for (qsizetype i = 0; i < where.size() && m_table.size() < m_sectors; ++i) {
            if (where[i] >= quint32(m_sectors))
                return false;
            const QByteArray bytes = sector(where[i]);
            for (int e = 0; e < m_sector / 4; ++e)
                m_table.append(le32(bytes, 4 * e));
        }
        m_table.resize(qMin(m_table.size(), m_sectors));
        return true;
    }

    // The bytes of a stream of the regular sectors, cut to its size.
    std::optional<QByteArray> stream(quint32 start, quint64 size) const
    {
        const auto sectors = chain(m_table, start, m_sectors);
        // Checked before the reserve below, so a false size cannot ask for more memory than the
        // chain's sectors cover.
        if (!sectors || size > quint64(sectors->size()) * quint64(m_sector))
            return std::nullopt;
        QByteArray out;
        out.reserve(qsizetype(size));
        for (quint32 s : *sectors) {
            if (quint64(out.size()) >= size)
                break;
            out.append(sector(s));
        }
        out.truncate(qsizetype(size));
        return out;
    }

    // A small stream: in the mini stream that the root entry holds.
    std::optional<QByteArray> miniStream(quint32 start, quint64 size, quint32 rootStart, quint64 rootSize) const
    {
        const auto mini = stream(rootStart, rootSize);
        const auto miniTableBytes = stream(le32(m_file, 0x3C), quint64(le32(m_file, 0x40)) * quint64(m_sector));
        if (!mini || !miniTableBytes)
            return std::nullopt;
        QVector<quint32> miniTable;
        for (qsizetype i = 0; i + 4 <= miniTableBytes->size(); i += 4)
            miniTable.append(le32(*miniTableBytes, i));
        const int miniSector = 1 << m_miniShift;
        // The mini table numbers 64-byte pieces of the mini stream, not file sectors, so the limit
        // is how many whole pieces that stream holds.
        const auto sectors = chain(miniTable, start, mini->size() / miniSector);
        if (!sectors || size > quint64(sectors->size()) * quint64(miniSector))
            return std::nullopt;
        QByteArray out;
        for (quint32 s : *sectors)
            out.append(mini->mid(qsizetype(s) * miniSector, miniSector));
        // A stream of 100 bytes takes two mini sectors, 128 bytes, and is cut back to 100.
        out.truncate(qsizetype(size));
        return out;
    }

    // The directory runs to the end of its chain: it states no size.
    std::optional<QByteArray> directory() const
    {
        const auto sectors = chain(m_table, le32(m_file, 0x30), m_sectors);
        if (!sectors)
            return std::nullopt;
        QByteArray out;
        for (quint32 s : *sectors)
            out.append(sector(s));
        return out;
    }
    quint32 cutoff() const { return le32(m_file, 0x38); }
    bool version4() const { return m_sector == 4096; }

private:
    QByteArray sector(quint32 s) const
    {
        // Sector 0 starts after the header, hence the plus one. Padding a short last sector with
        // zeros keeps reads at fixed offsets within the array.
        QByteArray bytes = m_file.mid((qsizetype(s) + 1) * m_sector, m_sector);
        bytes.resize(m_sector, '\0');
        return bytes;
    }

    // The sectors of a chain in order; nullopt when it leaves the table or
    // runs longer than there are sectors (in a circle).
    static std::optional<QVector<quint32>> chain(const QVector<quint32> &table, quint32 start, qsizetype most)
    {
        QVector<quint32> out;
        // An empty stream starts at EndOfChain and gives an empty list, not a failure. A circle is
        // caught once the list has as many entries as there are sectors.
        for (quint32 s = start; s != EndOfChain; s = table[s]) {
            if (s == FreeSector || s >= quint32(table.size()) || s >= quint64(most) || out.size() >= most)
                return std::nullopt;
            out.append(s);
        }
        return out;
    }

    const QByteArray &m_file;
    int m_sector = 512;
    int m_miniShift = 6;
    qsizetype m_sectors = 0;
    QVector<quint32> m_table;
};

} // namespace

std::optional<QByteArray> workbookStream(const QByteArray &file)
{
    Container c(file);
    if (!c.readHeader() || !c.readTable())
        return std::nullopt;
    const auto dir = c.directory();
    if (!dir || dir->size() < 128)
        return std::nullopt;
    const qsizetype entries = dir->size() / 128;
    // the root entry comes first and holds the mini stream
    const quint32 rootStart = le32(*dir, 0x74);
    const quint64 rootSize = le32(*dir, 0x78);
    qsizetype found = -1;
    for (qsizetype e = 1; e < entries; ++e) {
        const qsizetype at = e * 128;
        if (dir->at(at + 0x42) != 2) // a stream
            continue;
        // The length counts the closing two-byte zero: "Workbook" is stored as 18 bytes, and 18 /
        // 2 - 1 gives its 8 characters.
        const int nameBytes = qFromLittleEndian<quint16>(dir->constData() + at + 0x40);
        if (nameBytes < 2 || nameBytes > 64)
            continue;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(dir->constData() + at), nameBytes / 2 - 1);
        // "Workbook" ends the search, while "Book" is only remembered, so "Workbook" wins wherever
        // it stands in the directory.
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0) {
            found = at;
            break;
        }
        if (found < 0 && name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)
            found = at;
    }
    if (found < 0)
        return std::nullopt;
    const quint32 start = le32(*dir, found + 0x74);
    // The upper half of the size is read only with 4096-byte sectors; otherwise it is ignored.
    const quint64 size = le32(*dir, found + 0x78) | (c.version4() ? quint64(le32(*dir, found + 0x7C)) << 32 : 0);
    if (size > quint64(file.size()))
        return std::nullopt;
    // The size alone tells where the start sector belongs: below the cutoff it counts mini
    // sectors, from the cutoff up regular ones.
    if (size < c.cutoff())
        return c.miniStream(start, size, rootStart, rootSize);
    return c.stream(start, size);
}

FormulaResult formulaResult(const uchar *result)
{
    // Two closing 0xFF bytes mark a result that is no number. Read as a double they would be a
    // NaN, so no finite number is mistaken for the mark.
    if (result[6] != 0xFF || result[7] != 0xFF) {
        const double d = qFromLittleEndian<double>(result);
        return std::isfinite(d) ? FormulaResult{FormulaResult::Number, d} : FormulaResult{};
    }
    switch (result[0]) {
    case 0:
        return {FormulaResult::Text, 0};
    case 1:
        // A boolean counts as a number: byte 2 holds it, giving 1.0 for true and 0.0 for false.
        return {FormulaResult::Number, result[2] ? 1.0 : 0.0};
    default:
        // 2 an error; 3 an empty text, which is also what a program that
        // does not calculate writes for every formula
        return {};
    }
}

} // namespace Xls
