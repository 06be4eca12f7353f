/*
 * Turns text into numbers by the C locale, whatever the regional settings, and throws a
 * db::DbError that quotes the text when it cannot.
 */
#include "basedata/NumberText.h"

#include "core/Database.h"

#include <QLocale>
#include <cmath>

namespace NumberText {

double toNumber(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // Texts such as "inf" and "nan" can convert successfully, so finiteness is tested separately.
    if (!ok || !std::isfinite(v))
        throw db::DbError(QStringLiteral("“%1”不是有效的数字！").arg(text));
    return v;
}

double toNumberOrZero(const QString &text)
{
    return text.trimmed().isEmpty() ? 0.0 : toNumber(text);
}

int toInteger(const QString &text)
{
    bool ok = false;
    const int v = QLocale::c().toInt(text.trimmed(), &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("“%1”不是有效的整数！").arg(text));
    return v;
}

} // namespace NumberText
