/*
 * Checks the stored form of a password and the comparison of typed text with stored values, both
 * the hashed form and older clear digits.
 */
#include "core/PasswordHash.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(PasswordHash, SafeFormRecordsMethodCostSaltAndHash)
{
    QString a = PasswordHash::make(QStringLiteral("1234"), 2000);
    QString b = PasswordHash::make(QStringLiteral("1234"), 2000);
    QStringList parts = a.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts[1], QStringLiteral("2000"));
    // The third part is the salt in Base64; decoded it must have at least 16 bytes.
    EXPECT_GE(QByteArray::fromBase64(parts[2].toLatin1()).size(), 16);
    EXPECT_NE(a, b); // fresh salt each time
    EXPECT_FALSE(a.contains(QStringLiteral("1234")));
    EXPECT_EQ(PasswordHash::DefaultIterations, 600000);
}

TEST(PasswordHash, ChecksSafeFormAndLegacyDigits)
{
    // check() is given no iteration count, so the 1500 used here must be read back from the stored
    // text.
    const QString safe = PasswordHash::make(QStringLiteral("1234"), 1500);
    struct Case { QString typed; QString stored; bool ok; };
    const Case cases[] = {
        {QStringLiteral("1234"), safe, true},
        {QStringLiteral("1235"), safe, false},
        {QString(), safe, false},
        {QStringLiteral("1234"), QStringLiteral("1234"), true},   // legacy clear digits
        {QStringLiteral("01234"), QStringLiteral("1234"), false},
        {QStringLiteral("123"), QStringLiteral("1234"), false},
        {QString(), QString(), false},                              // empty pd never matches
        {QStringLiteral("1234"), QStringLiteral("pbkdf2-sha256$x$y$z"), false},
        {QStringLiteral("1234"), QStringLiteral("md5$1$a$b"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordHash::check(c.typed, c.stored), c.ok)
            << c.typed.toStdString() << " / " << c.stored.toStdString();
}
