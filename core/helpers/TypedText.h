#pragma once
// The one way typed text becomes a value: numbers, money, counts and dates of
// every window and import. A text that breaks a rule throws ConversionError
// with one message form, “text”不是有效的…！ (after the field's name when one is
// given), so nothing is written and Msg::guard shows it.
//
// A number is a plain decimal: an optional leading sign, digits with at most
// one dot, blanks around it. No exponent, no thousands separator, no inf/nan,
// no full-width digits. A date is yyyy-MM-dd or yyyy-M-d with a year from 1900
// to 9999, optionally followed by exactly one blank and HH:mm:ss where a
// date-time is read. A blank is any Unicode blank, the full-width one (U+3000)
// included, wherever blanks count: around values, in isBlank and name.

#include "core/helpers/ConversionError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <optional>

#include <QLineEdit>

namespace TypedText {

enum class Sign {
    Any,         // any sign
    NotNegative, // 0 and above
    Positive,    // above 0
};

struct NumberRule {
    int maxIntegerDigits = 10; // what a money column and the capitals writer hold
    int maxDecimals = -1;      // -1: any
    Sign sign = Sign::Any;
    QString kind = QStringLiteral("数字"); // the noun of the message
};

// Presets of the rule.
NumberRule moneyRule(Sign sign = Sign::Any);      // at most two decimals, “…”不是有效的金额！
NumberRule decimalRule(Sign sign = Sign::Any);    // any decimals (quantities, prices, rates)
NumberRule countRule();                           // whole, not negative (counts, days)

// Blank (empty or only blanks).
bool isBlank(const QString &text);

// The message of a refused text: "field：“text”不是有效的kind！", or without the
// field part when field is empty.
QString refusal(const QString &field, const QString &text, const QString &kind);

// Checks text against rule; nullopt when it breaks it (blank text included).
std::optional<double> tryNumber(const QString &text, const NumberRule &rule);

// Throwing forms; blank text throws too (check required fields first with the
// window's own "不能为空" message, or use the OrEmpty forms).
double number(const QString &text, const NumberRule &rule, const QString &field = {});
double money(const QString &text, Sign sign = Sign::Any, const QString &field = {});
double decimal(const QString &text, Sign sign = Sign::Any, const QString &field = {});
int count(const QString &text, const QString &field = {});

// Blank text reads as nullopt; anything else as the throwing form.
std::optional<double> numberOrEmpty(const QString &text, const NumberRule &rule,
                                    const QString &field = {});
std::optional<double> moneyOrEmpty(const QString &text, Sign sign = Sign::Any,
                                   const QString &field = {});
std::optional<int> countOrEmpty(const QString &text, const QString &field = {});

// Dates. tryDate gives an invalid QDate for a text that is no date.
// The dates a field takes run from the first day of 1900 to the last of 9999.
QDate firstDate();
QDate lastDate();
bool inDateRange(const QDate &d);
QDate tryDate(const QString &text);
QDate date(const QString &text, const QString &field = {});
std::optional<QDate> dateOrEmpty(const QString &text, const QString &field = {});
// yyyy-MM-dd with an optional " HH:mm:ss".
QDateTime tryDateTime(const QString &text);
QDateTime dateTime(const QString &text, const QString &field = {});
std::optional<QDateTime> dateTimeOrEmpty(const QString &text, const QString &field = {});

// Names and codes: trimmed; nullopt when only blanks remain.
std::optional<QString> name(const QString &text);
// An ID-card number: trimmed, then 15 or 18 characters long (bytes of its GBK
// text; ID numbers are plain ASCII); nullopt for any other length.
std::optional<QString> idNumber(const QString &text);

// Validators on an edit: what could not be typed cannot be pasted or dropped
// either. An edit keeps any text that can still grow into a valid value.
void acceptNumbers(QLineEdit *edit, const NumberRule &rule);
void acceptMoney(QLineEdit *edit, Sign sign = Sign::Any);
void acceptDecimal(QLineEdit *edit, Sign sign = Sign::Any);
void acceptCount(QLineEdit *edit);
void acceptDate(QLineEdit *edit, bool withTime = false);

// A window's conversion of one field: convert(field's text), and on a refusal
// its message is shown, the field focused and the handler ended (Msg::fail).
[[noreturn]] void refuseField(QWidget *window, QWidget *field, const QString &message);
template <class Convert>
auto inField(QWidget *window, QLineEdit *field, Convert convert) -> decltype(convert(QString()))
{
    try {
        return convert(field->text());
    } catch (const ConversionError &e) {
        refuseField(window, field, e.message());
    }
}
// The window forms of the date conversions a query bar needs most.
std::optional<QDate> fieldDateOrEmpty(QWidget *window, QLineEdit *field, const QString &name);
std::optional<QDateTime> fieldDateTimeOrEmpty(QWidget *window, QLineEdit *field, const QString &name);
int fieldCount(QWidget *window, QLineEdit *field, const QString &name);

} // namespace TypedText
