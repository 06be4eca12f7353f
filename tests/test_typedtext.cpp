// The rules by which every window reads typed numbers, money, counts and dates.

#include "core/helpers/TypedText.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace TypedText;

namespace {

// One text judged three ways: as money of either sign, as money above zero and as a count. A
// refused text carries 0 in value, which is then not compared.
struct NumberCase {
    const char *text;
    bool moneyOk;     // Sign::Any money
    double value;     // when accepted
    bool positiveOk;  // Sign::Positive money
    bool countOk;
};

// The rows fix the limits of both rules. Money takes at most ten integer digits, leading zeros
// aside, and two decimals, so 9999999999.99 passes while 10000000000 and 1.234 do not. A count
// takes no decimal point, not even in "5.", and no minus, not even in "-0", although "+7" passes.
const NumberCase numberCases[] = {
    {"12", true, 12, true, true},
    {"  12.5 ", true, 12.5, true, false},
    {"+7", true, 7, true, true},
    {"-5", true, -5, false, false},
    {"0", true, 0, false, true},
    {"-0", true, 0, false, false},
    {".5", true, 0.5, true, false},
    {"5.", true, 5, true, false},
    {"0.05", true, 0.05, true, false},
    {"1.234", false, 0, false, false},     // three decimals
    {"1e3", false, 0, false, false},
    {"1,000", false, 0, false, false},
    {"inf", false, 0, false, false},
    {"nan", false, 0, false, false},
    {"-inf", false, 0, false, false},
    {"１２", false, 0, false, false},       // full-width digits
    {"", false, 0, false, false},
    {"   ", false, 0, false, false},
    {"-", false, 0, false, false},
    {".", false, 0, false, false},
    {"1 2", false, 0, false, false},
    {"0x10", false, 0, false, false},
    {"9999999999.99", true, 9999999999.99, true, false}, // ten integer digits
    {"10000000000", false, 0, false, false},             // eleven
    {"00000000012", true, 12, true, true},               // leading zeros are no digits
    {"\u300012\u3000", true, 12, true, true},          // full-width blanks trimmed like others
    {"\t12.5\u3000 ", true, 12.5, true, false},
    {"\u3000", false, 0, false, false},
    {"1\u30002", false, 0, false, false},
    {"-\u30005", false, 0, false, false},
};

} // namespace

TEST(TypedText, NumbersByTable)
{
    for (const auto &c : numberCases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromUtf8(c.text);
        const auto m = tryNumber(t, moneyRule());
        EXPECT_EQ(m.has_value(), c.moneyOk);
        // The value is compared when a number was both expected and returned; a wrong verdict is
        // already reported above, and an empty optional must not be dereferenced.
        if (m && c.moneyOk)
            EXPECT_DOUBLE_EQ(*m, c.value);
        EXPECT_EQ(tryNumber(t, moneyRule(Sign::Positive)).has_value(), c.positiveOk);
        EXPECT_EQ(tryNumber(t, countRule()).has_value(), c.countOk);
    }
}

TEST(TypedText, DecimalAllowsMoreDecimals)
{
    // Four decimals pass here, while moneyRule refuses 1.234 for having three. Sign::NotNegative
    // lets 0 through, which Sign::Positive does not.
    EXPECT_DOUBLE_EQ(decimal(QStringLiteral("1.2345")), 1.2345);
    EXPECT_THROW(decimal(QStringLiteral("-1"), Sign::NotNegative), ConversionError);
    EXPECT_DOUBLE_EQ(decimal(QStringLiteral("0"), Sign::NotNegative), 0);
}

TEST(TypedText, MessageNamesFieldAndText)
{
    // Caught by hand because the message text is examined; FAIL reports the case where nothing is
    // thrown.
    try {
        money(QStringLiteral("1e3"), Sign::Positive, QStringLiteral("退款金额"));
        FAIL();
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("退款金额：“1e3”不是有效的金额！"));
    }
    // An empty field name drops the colon along with the name, so the message opens with the
    // quoted text.
    EXPECT_EQ(refusal({}, QStringLiteral("x"), QStringLiteral("日期")), QStringLiteral("“x”不是有效的日期！"));
}

TEST(TypedText, DatesByTable)
{
    // The two verdicts are independent: a bare date passes as both, while a date followed by a
    // time is refused by tryDate and accepted by tryDateTime.
    struct Case {
        const char *text;
        QDate date;      // invalid: refused as a date
        bool dateTimeOk; // read as a date-time
    };
    // Month and day may have one digit but the year needs four, and the earliest date taken is
    // 1900-01-01: 1899-12-31 is refused although the calendar has it, 2024-02-30 because it has
    // not.
    const Case cases[] = {
        {"2024-03-07", QDate(2024, 3, 7), true},
        {"2024-3-7", QDate(2024, 3, 7), true},
        {" 2024-03-07 ", QDate(2024, 3, 7), true},
        {"-2024-03-07", QDate(), false},
        {"2024-02-30", QDate(), false},
        {"1899-12-31", QDate(), false},
        {"1900-01-01", QDate(1900, 1, 1), true},
        {"9999-12-31", QDate(9999, 12, 31), true},
        {"24-03-07", QDate(), false},
        {"2024/03/07", QDate(), false},
        {"2024-05-01 00:00:00", QDate(), true},
        {"2024-05-01 25:00:00", QDate(), false},
        {"2024-05-01\u300008:30:15", QDate(), true},   // one full-width blank
        {"2024-05-01  08:30:15", QDate(), false},        // two blanks
        {"2024-05-01 \u300008:30:15", QDate(), false},
        {"2024-05-0108:30:15", QDate(), false},          // none
        {"\u30002024-03-07\u3000", QDate(2024, 3, 7), true},
        {"\u3000 2024-05-01 08:30:15\u3000", QDate(), true},
        {"2024-\u30003-07", QDate(), false},
        {"\u3000", QDate(), false},
        {"", QDate(), false},
        {"   ", QDate(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromUtf8(c.text);
        // Invalid QDate values compare equal, so this covers refused texts as well as accepted
        // ones.
        EXPECT_EQ(tryDate(t), c.date);
        EXPECT_EQ(tryDateTime(t).isValid(), c.dateTimeOk);
    }
    EXPECT_EQ(tryDateTime(QStringLiteral("2024-05-01 08:30:15")),
              QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15)));
    EXPECT_EQ(tryDateTime(QStringLiteral("\u30002024-05-01\u300008:30:15")),
              QDateTime(QDate(2024, 5, 1), QTime(8, 30, 15)));
    // Blank text gives an empty result, while text that is present but unreadable throws, so a
    // caller can tell a field left empty from a mistyped one.
    EXPECT_FALSE(dateOrEmpty(QStringLiteral("  ")).has_value());
    EXPECT_FALSE(dateTimeOrEmpty(QStringLiteral("\u3000\u3000")).has_value());
    EXPECT_FALSE(countOrEmpty(QStringLiteral("\u3000")).has_value());
    EXPECT_THROW(dateOrEmpty(QStringLiteral("x")), ConversionError);
}

TEST(TypedText, NamesAreTrimmed)
{
    const struct {
        const char *text;
        const char *name; // nullptr: blank
    } cases[] = {
        {"  张三 ", "张三"},
        {"\u3000张三\u3000", "张三"},
        {"\u3000 C1\t", "C1"},
        {"张\u3000三", "张\u3000三"}, // blanks inside a name are its own
        {"   ", nullptr},
        {"\u3000\u3000", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto n = name(QString::fromUtf8(c.text));
        EXPECT_EQ(n.has_value(), c.name != nullptr);
        // isBlank has to agree with name: it is true for exactly those texts from which name
        // returns nothing.
        EXPECT_EQ(isBlank(QString::fromUtf8(c.text)), c.name == nullptr);
        if (n && c.name)
            EXPECT_EQ(*n, QString::fromUtf8(c.name));
    }
}

TEST(TypedText, IdNumbersTrimmedThenMeasured)
{
    // After trimming, a length of 15 or 18 is accepted. "11010119900101123 " fills 18 places as
    // typed but measures 17 and is refused. The Chinese character counts as two, so the 14
    // characters of "1234567890123张" measure 15 and pass.
    const struct {
        const char *text;
        const char *id; // nullptr: refused
    } cases[] = {
        {"110101199001011234", "110101199001011234"},
        {" 110101199001011234\u3000", "110101199001011234"},
        {"11010119900101123X", "11010119900101123X"},
        {"123456789012345 ", "123456789012345"},
        {"11010119900101123 ", nullptr}, // 17 digits and a blank
        {"1234567890123456", nullptr},
        {"1234567890123张", "1234567890123张"}, // 13 + 2 bytes
        {"   ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto id = idNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(id.has_value(), c.id != nullptr);
        if (id && c.id)
            EXPECT_EQ(*id, QString::fromUtf8(c.id));
    }
}

// What cannot be typed cannot be pasted either.
TEST(TypedText, ValidatorHoldsForTypedAndPastedText)
{
    QLineEdit money;
    acceptMoney(&money, Sign::NotNegative);
    // Keys are judged one by one: the minus, the letter and the third decimal are dropped and the
    // rest stays, giving 12.34.
    QTest::keyClicks(&money, "-12a.345");
    EXPECT_EQ(money.text(), QStringLiteral("12.34"));

    money.clear();
    // An inserted string is judged as a whole, so -50 leaves the field empty and does not shrink
    // to 50.
    money.insert(QStringLiteral("-50")); // what a paste does
    EXPECT_EQ(money.text(), QString());
    money.insert(QStringLiteral("1e3"));
    EXPECT_EQ(money.text(), QString());
    money.insert(QStringLiteral("50.5"));
    EXPECT_EQ(money.text(), QStringLiteral("50.5"));

    QLineEdit day;
    acceptDate(&day);
    day.insert(QStringLiteral("2024-03-07"));
    EXPECT_EQ(day.text(), QStringLiteral("2024-03-07"));
    day.clear();
    day.insert(QStringLiteral("yesterday"));
    EXPECT_EQ(day.text(), QString());

    // a date-time takes one blank, full-width or not, between date and time
    QLineEdit stamp;
    acceptDate(&stamp, true);
    // A text without seconds is kept, since the validator has to let through what is still being
    // typed.
    const struct {
        const char *pasted;
        bool kept;
    } stamps[] = {
        {"2024-05-01 08:30:15", true},
        {"2024-05-01\u300008:30:15", true},
        {"\u30002024-05-01 08:30", true},
        {"2024-05-01  08:30:15", false},
        {"2024-05-01\t\u300008", false},
    };
    for (const auto &c : stamps) {
        stamp.clear();
        stamp.insert(QString::fromUtf8(c.pasted));
        EXPECT_EQ(stamp.text(), c.kept ? QString::fromUtf8(c.pasted) : QString()) << c.pasted;
    }
    QLineEdit amount;
    acceptMoney(&amount);
    // The blanks stay in the field; they are trimmed when the text is read, as the number table
    // shows.
    amount.insert(QStringLiteral("\u300012.5\u3000"));
    EXPECT_EQ(amount.text(), QStringLiteral("\u300012.5\u3000"));
}
