/*
 * Wraps the shared date and number helpers so that unusable text becomes a ConversionError quoting
 * that text.
 */
#include "students/TextConversion.h"

#include "core/helpers/DateField.h"
#include "core/helpers/Money.h"

#include <QWidget>

#include <QLocale>

namespace TextConversion {

QDate toDate(const QString &text)
{
    const QDate d = DateField::toDate(text);
    if (!d.isValid())
        throw ConversionError(QStringLiteral("“%1”不是有效的日期！").arg(text));
    return d;
}

double toNumber(const QString &text)
{
    bool ok = false;
    // The C locale keeps the dot as decimal sign on every system; " 12.5 " gives 12.5, an empty
    // text fails.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw ConversionError(QStringLiteral("“%1”不是有效的数字！").arg(text));
    return v;
}

QString floatText(double value)
{
    return ShortestNumberText(value);
}

} // namespace TextConversion
