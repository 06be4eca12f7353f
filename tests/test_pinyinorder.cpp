// Names and texts in pinyin order, in the comparison and in the statements
// that order by them.
#include "TestSupport.h"

#include "core/helpers/Pinyin.h"
#include "students/RegisterQuery.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QStringList pinyinSorted(QStringList l)
{
    std::stable_sort(l.begin(), l.end(), [](const QString &a, const QString &b) { return ComparePinyin(a, b) < 0; });
    return l;
}

QStringList ordered(TempProgram &tp, const QString &sql)
{
    db::Query q(&tp.conn());
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.valueAt(r, 0).toString();
    return out;
}

// The register's default list after the program opens the file.
QStringList listedAfterOpen(TempProgram &tp)
{
    tp.dbh().openConnection();
    db::Query &list = tp.dbh().qcxxyx;
    RegisterQuery::run(list, RegisterQuery::defaultList());
    QStringList listed;
    for (list.first(); !list.eof(); list.next())
        listed << list.text(QStringLiteral("xyxm"));
    return listed;
}

const QStringList Shuffled = {u"张三"_qs, u"乙"_qs, u"zhou"_qs, u"王五"_qs, u"甲"_qs, u"Li Ming"_qs,
                              u"赵六"_qs, u"李四"_qs, u"abc"_qs, u"张"_qs, u"ABD"_qs, u"12"_qs};
const QStringList InPinyinOrder = {u"12"_qs, u"abc"_qs, u"ABD"_qs, u"Li Ming"_qs, u"zhou"_qs, u"甲"_qs,
                                   u"李四"_qs, u"王五"_qs, u"乙"_qs, u"张"_qs, u"张三"_qs, u"赵六"_qs};

} // namespace

TEST(PinyinOrder, Pairs)
{
    const struct { const char16_t *a, *b; int sign; } cases[] = {
        {u"张", u"李", 1},       // zhang after li, though 张 has the smaller code
        {u"乙", u"甲", 1},       // yi after jia
        {u"王", u"赵", -1},
        {u"李四", u"李", 1},     // a prefix goes first
        {u"李明", u"黎明", 1},   // one reading: GBK order, the same every time
        {u"a", u"B", -1},        // letters without regard to case
        {u"Z", u"阿", -1},       // Latin text before Chinese
        {u"A", u"a", -1},        // equal but for case: still a fixed order
        {u"", u"阿", -1},
        {u"张三", u"张三", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.a).toStdString() + " / " + QString::fromUtf16(c.b).toStdString());
        const int r = ComparePinyin(QString::fromUtf16(c.a), QString::fromUtf16(c.b));
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        const int back = ComparePinyin(QString::fromUtf16(c.b), QString::fromUtf16(c.a));
        EXPECT_EQ((back > 0) - (back < 0), -c.sign);
    }
    EXPECT_EQ(pinyinSorted(Shuffled), InPinyinOrder);
}

// The database compares the stored UTF-8 texts; its order must be the one above.
TEST(PinyinOrder, Utf8TextsCompareLikeTheirStrings)
{
    QStringList texts = Shuffled;
    texts << u"黎明"_qs << u"李明"_qs << u"A"_qs << u"a"_qs << QString() << u"𠀀"_qs << u"ｚ"_qs << u"é"_qs;
    for (const QString &a : texts)
        for (const QString &b : texts) {
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            const int r16 = ComparePinyin(a, b), r8 = ComparePinyinUtf8(ua.constData(), ua.size(), ub.constData(), ub.size());
            EXPECT_EQ((r8 > 0) - (r8 < 0), (r16 > 0) - (r16 < 0)) << a.toStdString() << " / " << b.toStdString();
        }
    // bytes that are no UTF-8 still sort the same way every time
    const char bad[] = "\xff\xfe", good[] = "a";
    const int r = ComparePinyinUtf8(bad, 2, good, 1);
    EXPECT_NE(r, 0);
    EXPECT_EQ(-r, ComparePinyinUtf8(good, 1, bad, 2));
    EXPECT_EQ(ComparePinyinUtf8(bad, 2, bad, 2), 0);
}

TEST(PinyinOrder, StatementsOrderByTheCollation)
{
    TempProgram tp;
    for (const QString &name : Shuffled)
        tp.exec(QStringLiteral("insert into jx_xtbmb(xtbm,bmmc,bz) values('1',:m,'民族')"), {{QStringLiteral("m"), name}});
    EXPECT_EQ(ordered(tp, QStringLiteral("select bmmc from jx_xtbmb order by bmmc collate PINYIN")), InPinyinOrder);
    EXPECT_EQ(ordered(tp, QStringLiteral("select bmmc from jx_xtbmb order by bmmc collate PINYIN desc")).first(),
              u"赵六"_qs);
}

// The register lists names in pinyin order through the keys kept beside them,
// in the engine's binary order: blanks, signs and Latin names first, then
// other scripts, then Chinese by the one reading of each surname (曾 ceng,
// 单 dan, 乐 le, 覃 tan, 长 zhang), one reading in GBK order, and Chinese
// characters that GBK lacks, which have no reading, last.
TEST(PinyinOrder, TheRegisterListsNamesInPinyinOrderThroughTheirKeys)
{
    const QStringList expected = {
        u""_qs,       u" 王五"_qs,  u"12号"_qs,   u"abc"_qs,      u"ABD"_qs,     u"Li Ming"_qs, u"Zhou Li"_qs,
        u"한국"_qs,   u"😀"_qs,     u"𠀀"_qs,     u"阿姨"_qs,     u"曾小明"_qs,  u"单田芳"_qs,  u"乐嘉"_qs,
        u"李四"_qs,   u"刘备"_qs,   u"吕布"_qs,   u"覃"_qs,       u"唐僧"_qs,    u"长孙无忌"_qs, u"张"_qs,
        u"张 三"_qs,  u"张三"_qs,   u"鿏"_qs};
    // the key compares as the collation does, pair by pair
    for (const QString &a : expected)
        for (const QString &b : expected) {
            const int byKey = PinyinSortKey(a).compare(PinyinSortKey(b));
            const int byText = ComparePinyin(a, b);
            EXPECT_EQ((byKey > 0) - (byKey < 0), (byText > 0) - (byText < 0)) << a.toStdString() << " / " << b.toStdString();
        }

    TempProgram tp;
    // written in another order and without keys, as another tool would: the
    // open writes the keys
    QStringList shuffled = expected;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + 7, shuffled.end());
    for (int i = 0; i < shuffled.size(); ++i)
        tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,bmrq) values(:n,:s,:d)"),
                {{QStringLiteral("n"), shuffled[i]},
                 {QStringLiteral("s"), QStringLiteral("S%1").arg(i)},
                 {QStringLiteral("d"), QDate::currentDate()}});
    EXPECT_EQ(listedAfterOpen(tp), expected);
    EXPECT_EQ(pinyinSorted(shuffled), expected);
}

// Dictionary order, which is also the order of GB2312: a ü syllable (lü, lüe,
// nü, nüe) comes right after the u syllable it differs from by the dots, not
// after every syllable that starts with lu or nu. Keys a file holds in another
// order are rewritten at the next open.
TEST(PinyinOrder, UmlautSyllablesComeRightAfterTheirU)
{
    const QStringList expected = {u"路"_qs, u"吕"_qs,   u"吕布"_qs, u"乱"_qs, u"略"_qs, u"论"_qs, u"罗"_qs,
                                  u"骆子勇"_qs, u"马晨"_qs, u"怒"_qs, u"女"_qs,   u"暖"_qs, u"虐"_qs, u"诺"_qs};
    for (int i = 1; i < expected.size(); ++i) {
        SCOPED_TRACE((expected[i - 1] + u" / "_qs + expected[i]).toStdString());
        EXPECT_LT(ComparePinyin(expected[i - 1], expected[i]), 0);
        EXPECT_LT(PinyinSortKey(expected[i - 1]).compare(PinyinSortKey(expected[i])), 0);
    }
    QStringList reversed = expected;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(pinyinSorted(reversed), expected);

    TempProgram tp;
    // keys in the order an earlier version gave them (every ü after every u),
    // under that version's number
    for (int i = 0; i < reversed.size(); ++i)
        tp.exec(QStringLiteral("insert into xjx_xyb(xyxm,sfzh,bmrq,pypx) values(:n,:s,:d,:k)"),
                {{QStringLiteral("n"), reversed[i]},
                 {QStringLiteral("s"), QStringLiteral("S%1").arg(i)},
                 {QStringLiteral("d"), QDate::currentDate()},
                 {QStringLiteral("k"), QByteArray(1, char('a' + i))}});
    tp.exec(QStringLiteral("pragma user_version = 1"));
    EXPECT_EQ(listedAfterOpen(tp), expected);
}
