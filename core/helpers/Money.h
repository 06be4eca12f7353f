#pragma once
// Money helpers: rounding, amounts in Chinese capitals, the numeric key filter
// and the one "0.00" text every receipt and voucher prints.

#include <QChar>
#include <QObject>
#include <QString>

// Rounds x to n decimals, an exact tie going to the even neighbour
// (2.5 -> 2, 0.125 -> 0.12); the product is formed in extended precision.
double RoundTo(int n, double x);

QString CapitalDigit(QChar c);
QString CapitalPlaceUnit(QChar c);
QString CapitalFractionUnit(QChar c);

// "1234.56" -> 壹仟贰佰叁拾肆元伍角陆分, 0.5 -> 伍角整, 0 -> 零元整. Text that is no
// amount gives an empty text.
QString AmountInCapitals(const QString &amount);

// Keeps '-', '.', digits, Backspace and Escape; any other key becomes QChar(0).
void FilterNumericKey(QChar &key);

// Whole cents of an amount, half away from zero on the decimal value with
// 15 significant digits: 128.625 -> 12863, 0.5 × 5.35 = 2.675 -> 268.
qint64 ToCents(double x);
double FromCents(qint64 cents);
// The shortest text of a cent amount: 200, 0.3, 128.63, -5.05.
QString CentsText(qint64 cents);
// An amount rounded to cents as ToCents does, as its shortest text: 4.5e-13 -> 0.
QString AmountText(double x);

// x rounded to cents as ToCents does, as "0.00" text: 2.675 -> 2.68.
QString FormatMoney2(double x);
// The shortest text of a number as a field shows it: 2800, 2850.5, 0; never an exponent.
QString ShortestNumberText(double x);

class QLineEdit;

// Installed on a numeric edit box: drops every typed character FilterNumericKey
// refuses. Navigation, Return, Tab and Ctrl shortcuts are left alone.
class NumericKeyFilter : public QObject
{
    Q_OBJECT
public:
    explicit NumericKeyFilter(QObject *parent = nullptr);
    // Installs a filter owned by the edit.
    static NumericKeyFilter *install(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
