#include "core/helpers/Pinyin.h"

#include "core/helpers/Gbk.h"

#include <QList>
#include <QStringDecoder>

#include <array>
#include <memory>
#include <string_view>

namespace {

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
    for (const Range &r : ranges)
        if (t >= r.first && t <= r.last)
            return NumberTexts[t - r.first + 1];
    return {};
}

std::string_view fullWidthA3(quint8 t)
{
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
            if (b1 == 0xFF)
                return {};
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
        const int take = (IsGbkLeadByte(quint8(p[i])) && i + 1 < size) ? 2 : 1;
        const std::string_view r = charReading(p + i, take);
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
                quint32 &k = m_han[u.at(0).unicode()];
                if (k == 0)
                    k = HanWithReading | quint32(syllable) << 16 | quint32(lead << 8 | trail);
            }
        }
    }

    quint32 key(char32_t c) const
    {
        if (c < 0x10000 && m_han[c])
            return m_han[c];
        if (isHan(c))
            return HanWithoutReading | quint32(c);
        return quint32(QChar::toCaseFolded(c));
    }

private:
    static constexpr quint32 HanWithReading = 1u << 30;
    static constexpr quint32 HanWithoutReading = 1u << 31;
    std::array<quint32, 0x10000> m_han {};
};

const PinyinKeys &pinyinKeys()
{
    static const std::unique_ptr<PinyinKeys> keys = std::make_unique<PinyinKeys>();
    return *keys;
}

} // namespace

int ComparePinyin(QStringView a, QStringView b)
{
    const PinyinKeys &keys = pinyinKeys();
    const auto ua = a.toUcs4(), ub = b.toUcs4();
    const qsizetype n = qMin(ua.size(), ub.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 ka = keys.key(ua[i]), kb = keys.key(ub[i]);
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    if (ua.size() != ub.size())
        return ua.size() < ub.size() ? -1 : 1;
    // equal but for case: a fixed order all the same
    return a.compare(b);
}
