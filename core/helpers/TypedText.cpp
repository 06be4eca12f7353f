/*
 * Turns typed text into checked values and keeps impossible text out of edits. The try functions
 * return an empty or invalid result, the throwing forms call them and pass a failure to refuse,
 * and the OrEmpty forms let blank text through as nullopt first. The field forms run these through
 * inField, so a ConversionError becomes a message at the edit. The validators let unfinished text
 * stand, so a handler still has to convert the text and cannot rely on the validator alone.
 */
#include "core/helpers/TypedText.h"

#include "core/Msg.h"
#include "core/helpers/Gbk.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>
#include <cmath>

namespace TypedText {

namespace {

// One rule for blanks: \\s of these patterns is any Unicode blank, the
// full-width one (U+3000) of Chinese input included, as QString::trimmed()
// sees it. Blanks may surround a value; a date-time takes exactly one between
// the date and the time.
QRegularExpression blanksPattern(const QString &pattern)
{
    // Without this option \s matches ASCII blanks only. The patterns spell digits as [0-9] because
    // \d would take full-width digits as well under it.
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// Parts of a plain decimal: sign, integer digits, decimal digits.
const QRegularExpression &numberPattern()
{
    // Each part may be empty, so "", "-" and "." match here and tryNumber has to refuse them
    // later. Group 3 tells "5" (not captured, start -1) from "5." (captured but empty).
    static const QRegularExpression re = blanksPattern(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?\\s*$"));
    return re;
}

const QRegularExpression &datePattern()
{
    static const QRegularExpression re = blanksPattern(QStringLiteral(
        "^\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:\\s([0-9]{1,2}):([0-9]{2}):([0-9]{2}))?\\s*$"));
    return re;
}

// Leading zeros do not count towards the digit limit: "007" gives 1 and "000" gives 0.
int significantDigits(const QString &digits)
{
    int i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    return int(digits.size()) - i;
}

class NumberValidator : public QValidator {
public:
    NumberValidator(const NumberRule &rule, QObject *parent) : QValidator(parent), m_rule(rule) {}

    // Everything that can still grow into a number is kept, so Return and the
    // field's own messages keep working; only impossible text is refused.
    State validate(QString &input, int &) const override
    {
        const auto m = numberPattern().match(input);
        if (!m.hasMatch())
            return Invalid;
        if (m_rule.sign != Sign::Any && m.captured(1) == QLatin1String("-"))
            return Invalid;
        if (significantDigits(m.captured(2)) > m_rule.maxIntegerDigits)
            return Invalid;
        if (m_rule.maxDecimals >= 0 && m.captured(3).size() > m_rule.maxDecimals)
            return Invalid;
        // The size check above lets "5." through because nothing follows the dot, so a rule
        // without decimals refuses the dot itself here.
        if (m_rule.maxDecimals == 0 && m.capturedStart(3) >= 0)
            return Invalid;
        return Acceptable;
    }

private:
    NumberRule m_rule;
};

// Checks the shape only. The nested optional groups let typing stop at any point, so "2024-"
// passes, and so does "2024-13-45"; tryDate and tryDateTime decide whether such a date exists.
class DateValidator : public QValidator {
public:
    DateValidator(bool withTime, QObject *parent) : QValidator(parent), m_withTime(withTime) {}

    State validate(QString &input, int &) const override
    {
        static const QRegularExpression dateOnly = blanksPattern(QStringLiteral(
            "^\\s*[0-9]{0,4}(-[0-9]{0,2}(-[0-9]{0,2})?)?\\s*$"));
        static const QRegularExpression withTime = blanksPattern(QStringLiteral(
            "^\\s*[0-9]{0,4}(-[0-9]{0,2}(-[0-9]{0,2}(\\s[0-9]{0,2}(:[0-9]{0,2}(:[0-9]{0,2})?)?)?)?)?\\s*$"));
        return (m_withTime ? withTime : dateOnly).match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    bool m_withTime;
};

[[noreturn]] void refuse(const QString &field, const QString &text, const QString &kind)
{
    throw ConversionError(refusal(field, text, kind));
}

} // namespace

NumberRule moneyRule(Sign sign)
{
    NumberRule r;
    r.maxDecimals = 2;
    r.sign = sign;
    r.kind = QStringLiteral("金额");
    return r;
}

NumberRule decimalRule(Sign sign)
{
    NumberRule r;
    r.sign = sign;
    return r;
}

NumberRule countRule()
{
    NumberRule r;
    r.maxIntegerDigits = 9; // fits an int
    r.maxDecimals = 0;
    r.sign = Sign::NotNegative;
    r.kind = QStringLiteral("整数");
    return r;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

QString refusal(const QString &field, const QString &text, const QString &kind)
{
    const QString body = QStringLiteral("“%1”不是有效的%2！").arg(text, kind);
    return field.isEmpty() ? body : QStringLiteral("%1：%2").arg(field, body);
}

std::optional<double> tryNumber(const QString &text, const NumberRule &rule)
{
    const auto m = numberPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString sign = m.captured(1), whole = m.captured(2), frac = m.captured(3);
    if (whole.isEmpty() && frac.isEmpty())
        return std::nullopt; // blank, a lone sign or a lone dot
    if (significantDigits(whole) > rule.maxIntegerDigits)
        return std::nullopt;
    if (rule.maxDecimals >= 0 && frac.size() > rule.maxDecimals)
        return std::nullopt;
    if (rule.maxDecimals == 0 && m.capturedStart(3) >= 0)
        return std::nullopt;
    bool ok = false;
    const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole)
        + (frac.isEmpty() ? QString() : QLatin1Char('.') + frac);
    double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    if (sign == QLatin1String("-"))
        v = -v;
    switch (rule.sign) {
    case Sign::Any:
        break;
    case Sign::NotNegative:
        // The typed sign decides, not the value, so "-0" is refused here although it equals 0.
        if (sign == QLatin1String("-"))
            return std::nullopt;
        break;
    case Sign::Positive:
        if (sign == QLatin1String("-") || v <= 0)
            return std::nullopt;
        break;
    }
    return v == 0 ? 0.0 : v; // no -0
}

double number(const QString &text, const NumberRule &rule, const QString &field)
{
    const auto v = tryNumber(text, rule);
    if (!v)
        refuse(field, text, rule.kind);
    return *v;
}

double money(const QString &text, Sign sign, const QString &field)
{
    return number(text, moneyRule(sign), field);
}

double decimal(const QString &text, Sign sign, const QString &field)
{
    return number(text, decimalRule(sign), field);
}

int count(const QString &text, const QString &field)
{
    // The nine-digit limit of countRule makes the cast exact: the largest value is 999999999,
    // below the int limit of 2147483647.
    return int(number(text, countRule(), field));
}

// Only blank text gives nullopt. A lone "-" or "." is not blank, so it reaches number and throws.
std::optional<double> numberOrEmpty(const QString &text, const NumberRule &rule, const QString &field)
{
    if (isBlank(text))
        return std::nullopt;
    return number(text, rule, field);
}

std::optional<double> moneyOrEmpty(const QString &text, Sign sign, const QString &field)
{
    return numberOrEmpty(text, moneyRule(sign), field);
}

std::optional<int> countOrEmpty(const QString &text, const QString &field)
{
    if (isBlank(text))
        return std::nullopt;
    return count(text, field);
}

QDate firstDate()
{
    return QDate(1900, 1, 1);
}

QDate lastDate()
{
    return QDate(9999, 12, 31);
}

bool inDateRange(const QDate &d)
{
    return d.isValid() && d >= firstDate() && d <= lastDate();
}

QDateTime tryDateTime(const QString &text)
{
    const auto m = datePattern().match(text);
    if (!m.hasMatch())
        return {};
    // QDate turns a day that does not exist, such as 2023-02-30, into an invalid date, which
    // inDateRange then refuses together with years before 1900.
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!inDateRange(d))
        return {};
    QTime t(0, 0, 0);
    // Group 4 is captured only when a time was typed; a bare date keeps midnight. An impossible
    // time such as 24:00:00 or 10:60:00 makes the whole text invalid instead of falling back to
    // midnight.
    if (m.capturedStart(4) >= 0) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid())
            return {};
    }
    return QDateTime(d, t);
}

// A text with a time is refused, not cut down: "2024-03-05 10:00:00" gives an invalid date here,
// while tryDateTime accepts it.
QDate tryDate(const QString &text)
{
    const auto m = datePattern().match(text);
    if (!m.hasMatch() || m.capturedStart(4) >= 0)
        return {};
    return tryDateTime(text).date();
}

QDate date(const QString &text, const QString &field)
{
    const QDate d = tryDate(text);
    if (!d.isValid())
        refuse(field, text, QStringLiteral("日期"));
    return d;
}

std::optional<QDate> dateOrEmpty(const QString &text, const QString &field)
{
    if (isBlank(text))
        return std::nullopt;
    return date(text, field);
}

QDateTime dateTime(const QString &text, const QString &field)
{
    const QDateTime d = tryDateTime(text);
    if (!d.isValid())
        refuse(field, text, QStringLiteral("日期"));
    return d;
}

std::optional<QDateTime> dateTimeOrEmpty(const QString &text, const QString &field)
{
    if (isBlank(text))
        return std::nullopt;
    return dateTime(text, field);
}

std::optional<QString> name(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

std::optional<QString> idNumber(const QString &text)
{
    // Blank text becomes an empty string of 0 bytes, so the length test below refuses it like any
    // other wrong length.
    const QString t = name(text).value_or(QString());
    const int bytes = Gbk::byteLength(t);
    if (bytes != 15 && bytes != 18)
        return std::nullopt;
    return t;
}

void acceptNumbers(QLineEdit *edit, const NumberRule &rule)
{
    // The edit is the parent of the validator and frees it, so the validator lives as long as the
    // edit that uses it. The rule is copied into it and may be a temporary.
    edit->setValidator(new NumberValidator(rule, edit));
}

void acceptMoney(QLineEdit *edit, Sign sign)
{
    acceptNumbers(edit, moneyRule(sign));
}

void acceptDecimal(QLineEdit *edit, Sign sign)
{
    acceptNumbers(edit, decimalRule(sign));
}

void acceptCount(QLineEdit *edit)
{
    acceptNumbers(edit, countRule());
}

void acceptDate(QLineEdit *edit, bool withTime)
{
    edit->setValidator(new DateValidator(withTime, edit));
}

void refuseField(QWidget *window, QWidget *field, const QString &message)
{
    // Msg::fail must not return: this function is declared noreturn, and inField has no return
    // value after its catch block.
    Msg::fail(window, message, field);
}

std::optional<QDate> fieldDateOrEmpty(QWidget *window, QLineEdit *field, const QString &name)
{
    // The lambda may hold name by reference because inField calls it before returning and does not
    // keep it.
    return inField(window, field, [&name](const QString &t) { return dateOrEmpty(t, name); });
}

std::optional<QDateTime> fieldDateTimeOrEmpty(QWidget *window, QLineEdit *field, const QString &name)
{
    return inField(window, field, [&name](const QString &t) { return dateTimeOrEmpty(t, name); });
}

int fieldCount(QWidget *window, QLineEdit *field, const QString &name)
{
    return inField(window, field, [&name](const QString &t) { return count(t, name); });
}

} // namespace TypedText
