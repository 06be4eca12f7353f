#pragma once
// Stand-ins for the shared helpers this module uses (voucher numbers, pinyin,
// rounding, capitals, money text) until they are available to link against.

#include <QString>

namespace FeeDeps {
QString pinyinInitials(const QString &text);
double roundTo(int n, double x);
QString amountInCapitals(const QString &amount);
QString money2(double x);
QString newFeeNo();
} // namespace FeeDeps
