/*
 * Checks the money rules: rounding, conversion between amounts and whole cents, amounts written in
 * Chinese capital numerals, and the keys a numeric edit accepts. RoundTo works on the binary
 * double and sends exact ties to the even neighbour, while ToCents and FormatMoney2 round half
 * away from zero on the decimal value, so 2.675 gives 2.67 from the first and 2.68 from the other
 * two. The key filter is tested first as a plain function on one character, then installed on a
 * real QLineEdit that receives key and input-method events.
 */
#include "core/helpers/Money.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(Money, RoundTo)
{
    // 2.5, 0.125 and 0.375 are exact in binary, so they are true ties and go to the even
    // neighbour: 2, 0.12 and 0.38. 2.675 and 1.005 are stored slightly below the tie and therefore
    // go down.
    const struct { int n; double x; double expected; } cases[] = {
        {0, 2.5, 2}, {0, 3.5, 4}, {0, -2.5, -2}, {0, 0.5, 0}, {0, 1.5, 2}, {0, 2.4999, 2},
        {2, 0.125, 0.12}, {2, 0.375, 0.38}, {2, 2.675, 2.67}, {2, 1.005, 1.0},
        {2, 1234.5678, 1234.57}, {2, -1234.5678, -1234.57}, {2, 19.999, 20},
        {4, 2.0 / 3.0, 0.6667}, {4, 17.0 / 23.0, 0.7391}, {2, 66.666666, 66.67},
        {-1, 2.6, 3},  // a negative count means no decimals
        {2, 1e300, 1e300}, // beyond the integer range: nothing to round
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundTo(c.n, c.x), c.expected) << c.n << ' ' << c.x;
    // NaN equals nothing, itself included, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(RoundTo(2, std::nan(""))));
}

TEST(Money, CapitalTables)
{
    const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Places count from the right, starting at 0 for 元. The tenth place is the last, which is why
    // an amount may have at most ten integer digits.
    const QString places = QStringLiteral("元拾佰仟万拾佰仟亿拾");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CapitalDigit(QChar(u'0' + i)), digits.mid(i, 1));
        EXPECT_EQ(CapitalPlaceUnit(QChar(u'0' + i)), places.mid(i, 1));
    }
    EXPECT_EQ(CapitalDigit(u'a'), QString());
    EXPECT_EQ(CapitalPlaceUnit(u'.'), QString());
    // Fraction places count from 1 at the decimal point, so both 0 and 3 have no unit.
    EXPECT_EQ(CapitalFractionUnit(u'1'), QStringLiteral("角"));
    EXPECT_EQ(CapitalFractionUnit(u'2'), QStringLiteral("分"));
    EXPECT_EQ(CapitalFractionUnit(u'3'), QString());
    EXPECT_EQ(CapitalFractionUnit(u'0'), QString());
}

TEST(Money, AmountInCapitals)
{
    // A run of zeros gives a single 零, and 整 ends an amount without 分. The third decimal is
    // rounded, so 9.999 carries into 壹拾元, and an amount that rounds to zero loses its sign.
    // Unusable text gives an empty result, but blank text and a lone minus count as zero.
    const struct { const char16_t *in; const char16_t *out; } cases[] = {
        {u"1234.56", u"壹仟贰佰叁拾肆元伍角陆分"},
        {u"3500", u"叁仟伍佰元整"},
        {u"1005", u"壹仟零伍元整"},
        {u"100500", u"壹拾万零伍佰元整"},
        {u"100000000", u"壹亿元整"},
        {u"110000000", u"壹亿壹仟万元整"},
        {u"100001000", u"壹亿零壹仟元整"},
        {u"10.05", u"壹拾元零伍分"},
        {u"10.5", u"壹拾元伍角整"},
        {u"10.50", u"壹拾元伍角整"},
        {u"1000.08", u"壹仟元零捌分"},
        {u"0.50", u"伍角整"},
        {u"0.55", u"伍角伍分"},
        {u"0.01", u"壹分"},
        {u"1234567890", u"壹拾贰亿叁仟肆佰伍拾陆万柒仟捌佰玖拾元整"},
        {u"-0.5", u"负伍角整"},
        {u"0.5", u"伍角整"},
        {u"0.05", u"伍分"},
        {u"0", u"零元整"},
        {u"0.00", u"零元整"},
        {u"1.00", u"壹元整"},
        {u"3000.00", u"叁仟元整"},
        {u"90000", u"玖万元整"},
        {u"1010101.01", u"壹佰零壹万零壹佰零壹元零壹分"},
        {u"9999999999.99", u"玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // a ten-digit amount with a zero 亿 digit still writes 亿
        {u"1000000000", u"壹拾亿元整"},
        {u"1000010000", u"壹拾亿零壹万元整"},
        // text outside the usual form
        {u"", u"零元整"},
        {u"  120 ", u"壹佰贰拾元整"},
        {u"-12.5", u"负壹拾贰元伍角整"},
        {u"+12", u"壹拾贰元整"},
        {u"-0", u"零元整"},
        {u"007", u"柒元整"},
        {u".5", u"伍角整"},
        {u"10.", u"壹拾元整"},
        {u"1.234", u"壹元贰角叁分"},
        {u"1.235", u"壹元贰角肆分"},
        {u"9.999", u"壹拾元整"},
        {u"-0.001", u"零元整"},
        {u"12345678901", u""},  // more than ten integer digits
        {u"abc", u""},
        {u"1,000", u""},
        {u"1.2.3", u""},
        {u"-", u"零元整"},
        {u".", u""},
    };
    for (const auto &c : cases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(AmountInCapitals(in), QString::fromUtf16(c.out)) << '"' << in.toStdString() << '"';
    }
}

TEST(Money, CentsRoundHalfAwayFromZeroOnTheDecimalValue)
{
    // 0.5 * 5.35 lies just below 2.675 in binary and must still give 268 cents. CentsText drops
    // trailing zeros: 30 cents read 0.3 and 20000 read 200.
    const struct { double x; qint64 cents; const char *text; } cases[] = {
        {1.5 * 85.75, 12863, "128.63"}, {0.5 * 5.35, 268, "2.68"}, {3 * 0.375, 113, "1.13"},
        {2.675, 268, "2.68"},           {0.1 + 0.2, 30, "0.3"},    {-0.005, -1, "-0.01"},
        {-128.625, -12863, "-128.63"},  {200, 20000, "200"},       {0.004999, 0, "0"},
        {9999999999.99, 999999999999, "9999999999.99"},           {0.05, 5, "0.05"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToCents(c.x), c.cents) << c.text;
        EXPECT_EQ(CentsText(ToCents(c.x)), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(FromCents(12863), 128.63);
}

TEST(Money, FormatMoney2)
{
    // the one rounding on paper: half away from zero on the decimal shown
    const struct {
        // Two decimals are kept even when they are zero, unlike in CentsText, and -0.001 shows no
        // minus sign.
        double x;
        const char *text;
    } cases[] = {{0, "0.00"},       {1234.5, "1234.50"}, {0.125, "0.13"},        {2.675, "2.68"},
                 {1.005, "1.01"},   {-3.456, "-3.46"},   {-2.675, "-2.68"},      {-0.001, "0.00"},
                 {99.996, "100.00"}, {999999.99, "999999.99"}, {0.1 + 0.2, "0.30"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatMoney2(c.x), QString::fromLatin1(c.text)) << c.x;
}

TEST(Money, FilterNumericKey)
{
    for (QChar c : QStringLiteral("-12.5")) {
        // The filter changes its argument, so it gets a copy and the original stays for the
        // comparison.
        QChar k = c;
        FilterNumericKey(k);
        EXPECT_EQ(k, c);
    }
    for (QChar c : QStringLiteral("0123456789\b\x1b")) {
        QChar k = c;
        FilterNumericKey(k);
        EXPECT_EQ(k, c);
    }
    // The filter sets a refused key to the null character. The e is refused, so no exponent can be
    // typed, and so is the full-width digit.
    for (QChar c : QStringLiteral("aZ ,+e\r\t１张")) {
        QChar k = c;
        FilterNumericKey(k);
        EXPECT_TRUE(k.isNull()) << int(c.unicode());
    }
}

TEST(Money, NumericKeyFilterOnAnEdit)
{
    QLineEdit edit;
    NumericKeyFilter::install(&edit);
    QTest::keyClicks(&edit, "-1a2, .5x");
    EXPECT_EQ(edit.text(), QStringLiteral("-12.5"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), QStringLiteral("-12."));
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), QStringLiteral("12."));

    // Committed text arrives without key presses, so the filter has to handle this event too. The
    // cursor is still at the start after Delete, so 34 lands in front of 12.
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("3元4"));
    QCoreApplication::sendEvent(&edit, &ime);
    EXPECT_EQ(edit.text(), QStringLiteral("3412."));
}
