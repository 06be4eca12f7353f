/*
 * Gives characters their pinyin reading and orders texts by it. Readings start from GBK bytes:
 * charReading picks a symbol row, the syllable table or plain ASCII, and the public look-ups
 * return its text or first letter. Ordering starts from code points: PinyinKeys turns the same
 * table into one number per character, built once on first use and shared. ComparePinyin,
 * ComparePinyinUtf8 and PinyinSortKey all draw on those numbers, so a change to the keys must
 * reach stored sort keys through PinyinSortKeyVersion.
 */
#include "core/helpers/Pinyin.h"

#include "core/helpers/Gbk.h"

#include <QList>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

namespace {

// Indexed by the number itself, with an empty entry at 0; the longest ranges in symbolRowA2 need
// it to reach 20.
constexpr std::string_view NumberTexts[] = {
    "", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "20",
};

// Greek row 0xA6: capitals from 0xA1, small letters from 0xC1, same order.
constexpr std::string_view GreekTexts[24] = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i", "k", "l", "m",
    "n", "x", "o", "p", "r", "s", "t", "u", "ph", "kh", "ps", "o",
};

// Static storage for one-character results, so a look-up never allocates.
struct AsciiTexts {
    char chars[128][2] {};
    constexpr AsciiTexts()
    {
        for (int i = 0; i < 128; ++i)
            chars[i][0] = char(i);
    }
    std::string_view at(int c) const { return std::string_view(chars[c], 1); }
};
constexpr AsciiTexts Ascii;

// Characters not listed, such as space, comma, slash or semicolon, have no reading and vanish from
// the initials.
bool isKeptAscii(quint8 c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case '!': case '"': case '#': case '$': case '%': case '&': case '(': case ')':
    case '*': case '+': case '-': case '.': case ':': case '<': case '>': case '?':
    case '@': case '[': case ']': case '^':
        return true;
    default:
        return false;
    }
}

std::string_view symbolRowA2(quint8 t)
{
    struct Range { quint8 first, last; };
    static constexpr Range ranges[] = {
        {0xA1, 0xAA}, // small Roman numerals
        {0xB1, 0xC4}, // numbers with full stop
        {0xC5, 0xD8}, // parenthesised numbers
        {0xD9, 0xE2}, // circled numbers
        {0xE5, 0xEE}, // parenthesised ideographic numbers
        {0xF1, 0xFC}, // Roman numerals
    };
    // The position within its range is the number: 0xB3 lies in the range from 0xB1, so 0xB3 -
    // 0xB1 + 1 picks "3".
    for (const Range &r : ranges)
        if (t >= r.first && t <= r.last)
            return NumberTexts[t - r.first + 1];
    return {};
}

std::string_view fullWidthA3(quint8 t)
{
    // These trail bytes are the ASCII code plus 0x80, so 0xC1 gives A. The list is narrower than
    // isKeptAscii: a full-width plus sign has no reading, a plain one has.
    if (t == 0xA8 || t == 0xA9 || (t >= 0xB0 && t <= 0xB9) || (t >= 0xC1 && t <= 0xDB)
        || t == 0xDD || (t >= 0xE1 && t <= 0xFA))
        return Ascii.at(t - 0x80);
    return {};
}

std::string_view greekA6(quint8 t)
{
    if (t >= 0xA1 && t <= 0xB8)
        return GreekTexts[t - 0xA1];
    if (t >= 0xC1 && t <= 0xD8)
        return GreekTexts[t - 0xC1];
    return {};
}

// Returns a view into static tables, so the result outlives the bytes. Empty stands for no
// reading, whether the pair is unknown, the lead byte stands alone or the input is null.
std::string_view charReading(const char *bytes, int count)
{
    if (count <= 0 || !bytes)
        return {};
    const quint8 b0 = quint8(bytes[0]);
    const quint8 b1 = count >= 2 ? quint8(bytes[1]) : 0;
    if (count == 2 && b0 >= 0x81 && b1 >= 0x40) {
        switch (b0) {
        case 0xA2:
            return b1 > 0xA0 ? symbolRowA2(b1) : std::string_view();
        case 0xA3:
            return fullWidthA3(b1);
        case 0xA6:
            return greekA6(b1);
        default:
            // A row has 191 columns, for trail bytes 0x40 to 0xFE; 0xFF would land on the first
            // column of the next row.
            if (b1 == 0xFF)
                return {};
            // For the bytes B0 A1 this is 47 * 191 + 97 = 9074.
            const quint16 n = PinyinIndex[(b0 - 0x81) * 191 + (b1 - 0x40)];
            if (n == 0 || n > PinyinSyllableCount)
                return {};
            return std::string_view(PinyinSyllables[n]);
        }
    }
    if (b0 < 0x80 && isKeptAscii(b0))
        return Ascii.at(b0);
    return {};
}

} // namespace

bool IsGbkLeadByte(quint8 b)
{
    return b >= 0x81;
}

QString GetCharPinyin(const char *bytes, int count)
{
    const std::string_view r = charReading(bytes, count);
    return QString::fromLatin1(r.data(), qsizetype(r.size()));
}

QString GetCharInitial(const char *bytes, int count)
{
    const std::string_view r = charReading(bytes, count);
    return r.empty() ? QString() : QString(QLatin1Char(r.front()));
}

QString GetPinyinInitials(const QByteArray &gbk)
{
    QString result;
    const char *p = gbk.constData();
    const qsizetype size = gbk.size();
    qsizetype i = 0;
    while (i < size) {
        // A lead byte at the very end has no partner: it is taken alone, yields nothing, and the
        // loop still moves on.
        const int take = (IsGbkLeadByte(quint8(p[i])) && i + 1 < size) ? 2 : 1;
        const std::string_view r = charReading(p + i, take);
        // Only the first character counts, so a circled 12 adds 1 and a theta, read as th, adds t.
        if (!r.empty())
            result.append(QLatin1Char(r.front()));
        i += take;
    }
    return result;
}

QString GetPinyinInitials(const QString &text)
{
    return GetPinyinInitials(Gbk::encodeKnown(text));
}

namespace {

bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Sort key of a character: Han with a reading above every other character,
// ordered by syllable, then GBK code; the rest by case-folded code point.
class PinyinKeys {
public:
    PinyinKeys()
    {
        const QList<quint16> rank = syllableRanks();
        QStringDecoder dec("GBK");
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                const quint16 syllable = PinyinIndex[(lead - 0x81) * 191 + (trail - 0x40)];
                if (trail == 0x7F || syllable == 0 || syllable > PinyinSyllableCount)
                    continue;
                const char bytes[2] = {char(lead), char(trail)};
                const QString u = dec.decode(QByteArrayView(bytes, 2));
                if (u.size() != 1 || !isHan(u.at(0).unicode()))
                    continue;
                // Should two GBK codes decode to the same character, the first keeps its place; a
                // filled entry is never 0 because HanWithReading is set in it.
                quint32 &k = m_han[u.at(0).unicode()];
                // Bit 30 marks the group, the syllable's rank sits from bit 16 up and the GBK code
                // in the low 16 bits. Ranks have to stay below 16384 or they would run into the
                // group bit.
                if (k == 0)
                    k = HanWithReading | quint32(rank[syllable]) << 16 | quint32(lead << 8 | trail);
            }
        }
    }

    quint32 key(char32_t c) const
    {
        if (c < 0x10000 && m_han[c])
            return m_han[c];
        // Bit 31 puts Han without a reading after those with one; the remaining code points end at
        // 0x10FFFF, far below both marks.
        if (isHan(c))
            return HanWithoutReading | quint32(c);
        return quint32(QChar::toCaseFolded(c));
    }

private:
    // Dictionary order, which GB2312 follows too: ü (written v) sorts as u and
    // right after it where only the two differ, so lu lü luan lüe lun luo.
    static QList<quint16> syllableRanks()
    {
        QList<int> order;
        for (int n = 1; n <= PinyinSyllableCount; ++n)
            order.append(n);
        const auto asU = [](int n) { return QByteArray(PinyinSyllables[n]).replace('v', 'u'); };
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            const int byU = asU(a).compare(asU(b));
            return byU != 0 ? byU < 0 : qstrcmp(PinyinSyllables[a], PinyinSyllables[b]) < 0;
        });
        // Ranks start at 1 and are indexed by syllable number; entry 0 stays 0 and belongs to no
        // syllable.
        QList<quint16> rank(PinyinSyllableCount + 1, 0);
        for (int i = 0; i < order.size(); ++i)
            rank[order[i]] = quint16(i + 1);
        return rank;
    }

    static constexpr quint32 HanWithReading = 1u << 30;
    static constexpr quint32 HanWithoutReading = 1u << 31;
    std::array<quint32, 0x10000> m_han {};
};

const PinyinKeys &pinyinKeys()
{
    // Built on the first call, which the language makes safe across threads. The table takes 256
    // KB, so it lives on the heap and not on a stack.
    static const std::unique_ptr<PinyinKeys> keys = std::make_unique<PinyinKeys>();
    return *keys;
}

} // namespace

namespace {

// Compares two texts given as code-point readers (bool next(char32_t &)): keys
// first, a shorter text ahead of a longer one it begins, then the first
// different code point, so that only equal texts compare equal.
template <class ReadA, class ReadB>
int comparePinyinBy(ReadA nextA, ReadB nextB)
{
    const PinyinKeys &keys = pinyinKeys();
    int tie = 0;
    for (;;) {
        char32_t ca = 0, cb = 0;
        const bool hasA = nextA(ca), hasB = nextB(cb);
        // Running out first outweighs a noted tie: "a" comes before "AB", though "A" alone comes
        // before "a".
        if (!hasA || !hasB)
            return hasA == hasB ? tie : hasA ? 1 : -1;
        const quint32 ka = keys.key(ca), kb = keys.key(cb);
        if (ka != kb)
            return ka < kb ? -1 : 1;
        // Only the first difference is noted and the loop goes on, since a later key may still
        // decide: "Ab" sorts after "aa" because b follows a.
        if (tie == 0 && ca != cb)
            tie = ca < cb ? -1 : 1;
    }
}

// The returned reader holds its own position and can be run through once; it views the text, which
// must outlive it. A surrogate without its partner is read as a character of its own.
auto utf16Reader(QStringView s)
{
    return [s, i = qsizetype(0)](char32_t &c) mutable {
        if (i >= s.size())
            return false;
        const char16_t u = s[i++].unicode();
        c = u;
        if (QChar::isHighSurrogate(u) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
            c = QChar::surrogateToUcs4(u, s[i++].unicode());
        return true;
    };
}

// A byte that starts no valid sequence reads as U+DC00 + byte: the same
// character every time, so the order stays total.
auto utf8Reader(const char *text, int size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    return [p, end = p + size](char32_t &c) mutable {
        if (p >= end)
            return false;
        const unsigned char b = *p;
        int more = 0;
        char32_t v = b;
        if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            v = b & 0x07;
        } else if (b >= 0xE0) {
            more = b <= 0xEF ? 2 : -1;
            v = b & 0x0F;
        } else if (b >= 0xC2) {
            more = 1;
            v = b & 0x1F;
        } else if (b >= 0x80) {
            more = -1;
        }
        // The length test comes first, so a sequence cut off by the end of the text is never read
        // past it.
        bool ok = more >= 0 && end - p > more;
        for (int k = 1; ok && k <= more; ++k) {
            ok = (p[k] & 0xC0) == 0x80;
            // Each following byte adds six bits: E4 B8 AD goes from 4 to 0x138 to 0x4E2D.
            v = v << 6 | (p[k] & 0x3F);
        }
        // overlong forms and values past U+10FFFF are no characters either
        if (ok && ((more == 2 && v < 0x800) || (more == 3 && (v < 0x10000 || v > 0x10FFFF))))
            ok = false;
        if (!ok) {
            c = 0xDC00 + b;
            // Just one byte is skipped, so a valid character right after the bad byte is still
            // found.
            ++p;
            return true;
        }
        c = v;
        p += more + 1;
        return true;
    };
}

} // namespace

int ComparePinyin(QStringView a, QStringView b)
{
    return comparePinyinBy(utf16Reader(a), utf16Reader(b));
}

int ComparePinyinUtf8(const char *a, int sizeA, const char *b, int sizeB)
{
    return comparePinyinBy(utf8Reader(a, sizeA), utf8Reader(b, sizeB));
}

namespace {

// With the high byte first, comparing the bytes in order gives the same result as comparing the
// numbers.
void appendBigEndian(QByteArray &out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// FNV-1a: the same on every machine and in every run, unlike qHash.
quint32 fnv1a(quint32 h, const void *data, size_t size)
{
    const auto *p = static_cast<const unsigned char *>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

} // namespace

// Lays out a key that, compared byte by byte, orders like ComparePinyin: four bytes per character
// key, a zero, then the code points as tie-breaker. "A" and "a" share 00000061 and the zero, then
// 00000041 against 00000061 puts "A" first.
QByteArray PinyinSortKey(QStringView text)
{
    const PinyinKeys &keys = pinyinKeys();
    QByteArray out;
    out.reserve(int(text.size()) * 8 + 4);
    QVector<char32_t> chars;
    chars.reserve(text.size());
    auto next = utf16Reader(text);
    for (char32_t c = 0; next(c);) {
        chars.append(c);
        appendBigEndian(out, keys.key(c));
    }
    // The zero lets a shorter text sort ahead of a longer one it begins; without it, code points
    // would be compared with keys.
    appendBigEndian(out, 0);
    for (char32_t c : std::as_const(chars))
        appendBigEndian(out, quint32(c));
    return out;
}

qint32 PinyinSortKeyVersion()
{
    static const qint32 version = [] {
        // the key's layout and the syllables' order; raise it when either changes
        const quint32 layout = 2;
        quint32 h = fnv1a(2166136261u, &layout, sizeof layout);
        h = fnv1a(h, PinyinIndex, sizeof PinyinIndex);
        // The + 1 takes in entry 0, as syllables are numbered from 1.
        h = fnv1a(h, PinyinSyllables, size_t(PinyinSyllableCount + 1) * sizeof PinyinSyllables[0]);
        // case folding comes from Qt's Unicode tables
        const int unicode = int(QChar::currentUnicodeVersion());
        h = fnv1a(h, &unicode, sizeof unicode);
        // Clearing the top bit keeps the version from being negative, and 0 is turned into 1, so a
        // caller can use 0 for no version.
        const qint32 v = qint32(h & 0x7fffffff);
        return v == 0 ? 1 : v;
    }();
    return version;
}
