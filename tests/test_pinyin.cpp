#include "core/helpers/Gbk.h"
#include "core/helpers/Pinyin.h"

#include <gtest/gtest.h>

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

} // namespace

TEST(Pinyin, InitialsOfTexts)
{
    const struct { const char16_t *text; const char *initials; } cases[] = {
        {u"张三", "zs"},
        {u"驾校学员", "jxxy"},
        {u"王 A-1", "wA-1"},
        // one reading per polyphonic character, the one name search has always used
        {u"曾", "c"}, {u"单", "d"}, {u"长", "z"}, {u"重", "z"},
        {u"行", "h"}, {u"乐", "l"}, {u"覃", "t"}, {u"吕", "l"},
        {u"Ａ１", "A1"},                 // full-width ASCII
        {u"（Ｚ）［ｚ］", "(Z)[z]"},
        {u"⑩", "1"}, {u"⒛", "2"}, {u"Ⅻ", "1"}, {u"㈩", "1"},
        {u"Ω", "o"}, {u"ω", "o"}, {u"Θθ", "tt"}, {u"Ψ", "p"},
        {u"、。，“”", ""},
        {u"ぁア─", ""},                 // kana and box drawing
        {u"！＠＃", ""},                 // full-width punctuation outside the kept set
        {u"堃喆", "kz"},                 // GBK extension characters
        // common readings where the data's first reading is a rare one
        {u"椎", "z"}, {u"辗", "z"}, {u"茄", "q"}, {u"傀", "k"}, {u"泊", "b"},
        {u"脊椎", "jz"}, {u"辗转", "zz"}, {u"番茄", "fq"}, {u"傀儡", "kl"}, {u"停泊", "tb"},
        // characters GBK lacks are left out, not written as "?"
        {u"张😀三", "zs"}, {u"𠀀李", "l"}, {u"Ā?", "?"}, {u"王Āā五", "ww"},
        {u"", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(GetPinyinInitials(text), QString::fromLatin1(c.initials)) << text.toStdString();
    }
}

TEST(Pinyin, AsciiKeptAndDropped)
{
    const QByteArray kept = "!\"#$%&()*+-.0123456789:<>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^"
                            "abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(kept.size(), 82);
    EXPECT_EQ(GetPinyinInitials(kept), QString::fromLatin1(kept));
    const QByteArray dropped = " ',/;=\\_`{|}~\t\r\n\x01\x7f";
    EXPECT_EQ(GetPinyinInitials(dropped), QString());
    EXPECT_EQ(GetPinyinInitials(bytes({0x80})), QString());
}

TEST(Pinyin, ByteLevelEdges)
{
    const QByteArray zhang = Gbk::encode(QStringLiteral("张"));
    ASSERT_EQ(zhang.size(), 2);
    // a lone lead byte at the end gives nothing
    EXPECT_EQ(GetPinyinInitials(zhang + zhang.left(1)), QStringLiteral("z"));
    EXPECT_EQ(GetPinyinInitials(zhang.left(1)), QString());
    // a lead byte followed by a byte below 0x40 swallows it
    EXPECT_EQ(GetPinyinInitials(bytes({0xD5, '1', 'a'})), QStringLiteral("a"));
    EXPECT_EQ(GetPinyinInitials(bytes({0xB0, 0x3F})), QString());
    // trail 0xFF and trail 0x7F have no character
    EXPECT_EQ(GetPinyinInitials(bytes({0xB0, 0xFF})), QString());
    EXPECT_EQ(GetPinyinInitials(bytes({0xB0, 0x7F})), QString());
    // 0xA2 row: trail at or below 0xA0 and the gaps give nothing
    EXPECT_EQ(GetPinyinInitials(bytes({0xA2, 0xA0})), QString());
    EXPECT_EQ(GetPinyinInitials(bytes({0xA2, 0xB0})), QString());
    EXPECT_EQ(GetPinyinInitials(bytes({0xA2, 0xE3})), QString());
    EXPECT_EQ(GetPinyinInitials(bytes({0xA2, 0xFD})), QString());
    // user-defined area
    EXPECT_EQ(GetPinyinInitials(bytes({0xAA, 0xA1, 0xFE, 0xFE})), QString());
}

TEST(Pinyin, CharPinyinAndInitial)
{
    const QByteArray lv = Gbk::encode(QStringLiteral("吕"));
    EXPECT_EQ(GetCharPinyin(lv.constData(), 2), QStringLiteral("lv"));
    EXPECT_EQ(GetCharInitial(lv.constData(), 2), QStringLiteral("l"));
    const QByteArray nve = Gbk::encode(QStringLiteral("虐"));
    EXPECT_EQ(GetCharPinyin(nve.constData(), 2), QStringLiteral("nve"));
    const QByteArray zhuang = Gbk::encode(QStringLiteral("庄"));
    EXPECT_EQ(GetCharPinyin(zhuang.constData(), 2), QStringLiteral("zhuang"));

    const struct { QByteArray b; const char *reading; } cases[] = {
        {bytes({0xA2, 0xA1}), "1"},  {bytes({0xA2, 0xAA}), "10"}, // small Roman
        {bytes({0xA2, 0xB1}), "1"},  {bytes({0xA2, 0xC4}), "20"}, // with full stop
        {bytes({0xA2, 0xC5}), "1"},  {bytes({0xA2, 0xD8}), "20"}, // parenthesised
        {bytes({0xA2, 0xD9}), "1"},  {bytes({0xA2, 0xE2}), "10"}, // circled
        {bytes({0xA2, 0xE5}), "1"},  {bytes({0xA2, 0xEE}), "10"}, // ideographic
        {bytes({0xA2, 0xF1}), "1"},  {bytes({0xA2, 0xFC}), "12"}, // Roman
        {bytes({0xA6, 0xA8}), "th"}, {bytes({0xA6, 0xD6}), "kh"},
        {bytes({0xA6, 0xB9}), ""},   {bytes({0xA6, 0xD9}), ""},
        {bytes({0xA3, 0xDD}), "]"},  {bytes({0xA3, 0xDC}), ""},   // full-width backslash
        {bytes({0xA3, 0xC0}), ""},   {bytes({0xA3, 0xFB}), ""},
        {bytes({'A'}), "A"},         {bytes({'_'}), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetCharPinyin(c.b.constData(), int(c.b.size())), QString::fromLatin1(c.reading))
            << c.b.toHex().toStdString();

    EXPECT_EQ(GetCharPinyin(lv.constData(), 0), QString());
    EXPECT_EQ(GetCharPinyin(lv.constData(), 1), QString()); // a lone lead byte
    EXPECT_EQ(GetCharInitial("_", 1), QString());
}

TEST(Pinyin, LeadByte)
{
    EXPECT_FALSE(IsGbkLeadByte(0x7F));
    EXPECT_FALSE(IsGbkLeadByte(0x80));
    EXPECT_TRUE(IsGbkLeadByte(0x81));
    EXPECT_TRUE(IsGbkLeadByte(0xFE));
    EXPECT_TRUE(IsGbkLeadByte(quint8(char(0xD5))));
}

TEST(Pinyin, TablesCoverEveryGb2312Character)
{
    // every hanzi of lead 0xB0-0xF7 has a reading, and symbol rows have none
    int missing = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9)
                continue; // the five empty codes at the end of row 0xD7
            if (PinyinIndex[(lead - 0x81) * 191 + (trail - 0x40)] == 0)
                ++missing;
        }
    EXPECT_EQ(missing, 0);
    for (int lead : {0xA1, 0xA4, 0xA5, 0xA8, 0xA9})
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            EXPECT_EQ(PinyinIndex[(lead - 0x81) * 191 + (trail - 0x40)], 0) << lead << ' ' << trail;
    for (int i = 1; i <= PinyinSyllableCount; ++i) {
        const int len = int(qstrlen(PinyinSyllables[i]));
        EXPECT_GE(len, 1);
        EXPECT_LE(len, 6);
    }
    EXPECT_STREQ(PinyinSyllables[0], "");
}
