#pragma once
// Conversions of typed or imported texts into the numbers the base-data tables
// store. A text that is no number throws, so nothing is written and the
// handler's guard shows the reason.

#include <QString>

namespace NumberText {
// "  12.5 " -> 12.5; "-", "abc" throw.
double toNumber(const QString &text);
// The fee cells of an import: empty reads as 0.
double toNumberOrZero(const QString &text);
// Whole numbers only ("12"); "1.5", "" and values beyond int throw.
int toInteger(const QString &text);
} // namespace NumberText
