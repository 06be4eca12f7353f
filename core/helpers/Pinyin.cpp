#include "core/helpers/Pinyin.h"

#include "core/helpers/Gbk.h"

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
