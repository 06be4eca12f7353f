/*
 * Turns money between doubles, whole cents, field text and Chinese capitals, and keeps unwanted
 * keys out of numeric edits. Doubles become cents in ToCents, which rounds on the decimal text of
 * ShortestNumberText, and both AmountText and FormatMoney2 print from those cents, so they agree.
 * Capitals take another path: normaliseAmount checks and rounds the typed text itself and
 * capitalsOf writes it out, with no double in between. RoundTo stands apart: its ties go to the
 * even neighbour, so it can differ from ToCents by one in the last place.
 */
#include "core/helpers/Money.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

double RoundTo(int n, double x)
{
    if (n < 0)
        n = 0;
    // Ten to the 18th is the largest power of ten a long long holds; a 19th pass of the loop would
    // overflow m.
    if (n > 18)
        return x;
    long long m = 1;
    for (int i = 0; i < n; ++i)
        m *= 10;
    const long double p = static_cast<long double>(x) * static_cast<long double>(m);
    // Out of the integer range (or not a number) there is nothing left to round.
    if (!std::isfinite(p) || std::fabs(p) >= 9.2e18L)
        return x;
    const long long r = std::llrint(p); // round-to-nearest-even, the default mode
    return double(r) / double(m);
}

QString CapitalDigit(QChar c)
{
    static const char16_t digits[] = u"零壹贰叁肆伍陆柒捌玖";
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return QString(QChar(digits[u - u'0']));
    return QString();
}

// The character names a power of ten, not a digit of the amount: 0 gives 元, 4 gives 万, 8 gives 亿
// and 9 gives 拾 again, for tens of 亿. A single character can name no place above 9, which fits the
// ten-digit limit of normaliseAmount.
QString CapitalPlaceUnit(QChar c)
{
    static const char16_t units[] = u"元拾佰仟万拾佰仟亿拾";
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return QString(QChar(units[u - u'0']));
    return QString();
}

QString CapitalFractionUnit(QChar c)
{
    if (c == u'1')
        return QStringLiteral("角");
    if (c == u'2')
        return QStringLiteral("分");
    return QString();
}

namespace {

// Brings a typed amount into the form the writer handles: no sign, integer
// part of 1 to 10 digits without leading zeros, at most two decimals
// (a third decimal and beyond round half up). Empty result: no amount.
bool normaliseAmount(const QString &text, QString &digits, bool &negative)
{
    QString s = text.trimmed();
    negative = false;
    // Just one sign is taken off; a second one fails the digit check below.
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s.remove(0, 1);
    }
    // Blank text or a lone sign counts as zero and ends up as 零元整, not as a refusal.
    if (s.isEmpty()) {
        digits = QStringLiteral("0");
        negative = false;
        return true;
    }
    const qsizetype dot = s.indexOf(u'.');
    QString intPart = dot < 0 ? s : s.left(dot);
    QString frac = dot < 0 ? QString() : s.mid(dot + 1);
    if (intPart.isEmpty() && frac.isEmpty())
        return false;
    for (const QString *part : {&intPart, &frac})
        for (QChar c : *part)
            if (c < u'0' || c > u'9')
                return false;

    // The third decimal must be read before truncate drops it. Later decimals have no say: 1.0049
    // becomes 1.00.
    bool roundUp = frac.size() > 2 && frac.at(2) >= u'5';
    frac.truncate(2);
    if (roundUp) {
        // Add one cent to the decimal digits, carrying into the integer part.
        QString all = intPart + frac.leftJustified(2, u'0');
        // 1.995 arrives as 199: the nines turn to 0, the 1 to 2, giving 2.00. 9.995 arrives as 999
        // and runs out of digits, so i ends at -1 and a 1 goes in front: 10.00.
        int i = int(all.size()) - 1;
        while (i >= 0 && all.at(i) == u'9')
            all[i--] = u'0';
        if (i >= 0)
            all[i] = QChar(all.at(i).unicode() + 1);
        else
            all.prepend(u'1');
        intPart = all.left(all.size() - 2);
        frac = all.right(2);
    }

    // Leading zeros go before the length check, so 000000000012 passes. Rounding is done by now
    // too, so 9999999999.995 is refused for its eleventh digit.
    while (intPart.size() > 1 && intPart.at(0) == u'0')
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (intPart.size() > 10)
        return false;

    digits = intPart;
    if (dot >= 0)
        digits += u'.' + frac;
    bool zero = true;
    for (QChar c : digits)
        if (c != u'0' && c != u'.')
            zero = false;
    // -0.004 has become 0.00 by now and must not be written with 负.
    if (zero)
        negative = false;
    return true;
}

// Walks the digits from the left and holds zeros back in z, so a run of zeros writes at most one
// 零, and only once a non-zero digit follows: 1004 gives 壹仟零肆元整, 10000 gives 壹万元整. Relies on the
// form normaliseAmount delivers.
QString capitalsOf(const QString &a)
{
    const QString ling = QStringLiteral("零");
    QString r;
    QString z;
    const qsizetype dot = a.indexOf(u'.');
    const QString intPart = dot < 0 ? a : a.left(dot);
    // Below one yuan nothing is written for the integer part: 伍角整, 伍分.
    const qsizetype n = intPart == QLatin1String("0") ? 0 : intPart.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar d = intPart.at(i);
        const int p = int(n - 1 - i);
        const QChar place = QString::number(p).at(0);
        if (d == u'0') {
            z = ling;
            // A ten-digit amount with a zero 亿 digit still needs its 亿.
            if (p == 8)
                r += QStringLiteral("亿");
            // 200000 gets its 万 here, 贰拾万元整; in 100000000 the whole 万 group is zero and r still
            // ends in 亿, so it stays 壹亿元整.
            if (p == 4 && !r.endsWith(QStringLiteral("亿")))
                r += QStringLiteral("万");
            if (p == 0)
                r += QStringLiteral("元");
        } else {
            const QString piece = CapitalDigit(d) + CapitalPlaceUnit(place);
            if (z == ling)
                r += ling;
            r += piece;
            z.clear();
        }
    }
    if (dot >= 0) {
        const QString frac = a.mid(dot + 1);
        for (qsizetype k = 1; k <= frac.size(); ++k) {
            const QChar d = frac.at(k - 1);
            if (d == u'0') {
                z = ling;
            } else {
                const QString unit = CapitalFractionUnit(QString::number(k).at(0));
                const QString piece = CapitalDigit(d) + unit;
                // z may still hold a zero from the integer part. 10.5 drops it before 角, 壹拾元伍角整;
                // 10.05 writes it before 分, 壹拾元零伍分; 0.05 has nothing in front and is just 伍分.
                if (z == ling && unit != QStringLiteral("角") && !r.isEmpty())
                    r += ling;
                r += piece;
                z.clear();
            }
        }
    }
    if (r.isEmpty())
        return QStringLiteral("零元整");
    if (r.contains(QStringLiteral("分")))
        return r;
    return r + QStringLiteral("整");
}

} // namespace

QString AmountInCapitals(const QString &amount)
{
    QString digits;
    bool negative = false;
    if (!normaliseAmount(amount, digits, negative))
        return QString();
    const QString r = capitalsOf(digits);
    return negative ? QStringLiteral("负") + r : r;
}

void FilterNumericKey(QChar &key)
{
    const char16_t u = key.unicode();
    if (u == u'-' || u == u'.' || (u >= u'0' && u <= u'9') || u == 8 || u == 27)
        return;
    key = QChar(0);
}

qint64 ToCents(double x)
{
    if (!std::isfinite(x))
        return 0;
    // From here up, 15 significant digits leave at most one decimal, so the text could no longer
    // show the cents.
    if (std::fabs(x) >= 1e13)
        return std::llround(x * 100);
    // The decimal the field shows, not the binary value below it: 2.675 is 2.68.
    QString s = ShortestNumberText(x);
    // Rounding the magnitude is what sends ties away from zero. The sign has to be kept apart as
    // well, since the whole part of -0.5 would read as plain 0.
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? s : s.left(dot);
    // The padding makes at(2) valid for short fractions. 128.625 splits into 128 and 625: 12862
    // cents, and the 5 adds one.
    const QString frac = (dot < 0 ? QString() : s.mid(dot + 1)).leftJustified(3, QLatin1Char('0'));
    qint64 cents = whole.toLongLong() * 100 + frac.left(2).toLongLong();
    if (frac.at(2) >= QLatin1Char('5'))
        ++cents;
    return negative ? -cents : cents;
}

double FromCents(qint64 cents)
{
    return double(cents) / 100.0;
}

QString CentsText(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    QString s = QString::number(a / 100);
    // f is not zero, so there is at most one trailing zero to cut: 30 cents go from 0.30 to 0.3,
    // while 5 cents stay 0.05.
    if (const qint64 f = a % 100) {
        s += QLatin1Char('.') + QString::number(f).rightJustified(2, QLatin1Char('0'));
        if (s.endsWith(QLatin1Char('0')))
            s.chop(1);
    }
    return cents < 0 ? QLatin1Char('-') + s : s;
}

QString AmountText(double x)
{
    return CentsText(ToCents(x));
}

QString FormatMoney2(double x)
{
    // the rounding of every amount on paper: half away from zero on the decimal
    const qint64 cents = ToCents(x);
    const qint64 a = cents < 0 ? -cents : cents;
    const QString s = QString::number(a / 100) + QLatin1Char('.') + QString::number(a % 100).rightJustified(2, QLatin1Char('0'));
    // The sign comes from the cents, not from x, so -0.001 prints as 0.00.
    return cents < 0 ? QLatin1Char('-') + s : s;
}

NumericKeyFilter::NumericKeyFilter(QObject *parent)
    : QObject(parent)
{
}

NumericKeyFilter *NumericKeyFilter::install(QLineEdit *edit)
{
    auto *f = new NumericKeyFilter(edit);
    edit->installEventFilter(f);
    return f;
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        QChar key;
        // Backspace and Escape are mapped to the codes FilterNumericKey keeps; keys that move the
        // focus or confirm never reach it.
        switch (ke->key()) {
        case Qt::Key_Backspace:
            key = QChar(8);
            break;
        case Qt::Key_Escape:
            key = QChar(27);
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return false;
        default:
            if (ke->text().isEmpty())
                return false; // arrows, Delete, Home...: nothing is typed
            key = ke->text().at(0);
            if (key.unicode() < 32)
                return false;
        }
        FilterNumericKey(key);
        // True swallows the key press, false lets the edit handle it.
        return key.isNull();
    }
    if (event->type() == QEvent::InputMethod) {
        // Characters committed by an input method are typed keys too.
        auto *ie = static_cast<QInputMethodEvent *>(event);
        const QString commit = ie->commitString();
        QString kept;
        for (QChar c : commit) {
            QChar k = c;
            FilterNumericKey(k);
            if (!k.isNull())
                kept += k;
        }
        if (kept == commit)
            return false;
        QInputMethodEvent filtered(ie->preeditString(), ie->attributes());
        filtered.setCommitString(kept, ie->replacementStart(), ie->replacementLength());
        // The new event passes through this filter again, but its text now holds kept characters
        // only, so kept equals commit and it goes on to the edit. Returning true then drops the
        // original.
        QCoreApplication::sendEvent(watched, &filtered);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QString ShortestNumberText(double x)
{
    // Zero is caught here so that a negative zero shows no minus sign.
    if (x == 0 || !std::isfinite(x))
        return QStringLiteral("0");
    QString s = QString::number(x, 'g', 15);
    if (!s.contains(QLatin1Char('e')))
        return s;
    // An amount field never shows an exponent: write the same 15 digits out.
    int exponent = int(std::floor(std::log10(std::fabs(x))));
    // Keeps 15 significant digits: 0.00001234 has exponent -5 and gets 19 decimals, whose trailing
    // zeros are cut below. 1e15 gets none, and without a point its zeros must stay.
    int decimals = std::clamp(14 - exponent, 0, 40);
    s = QString::number(x, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}
