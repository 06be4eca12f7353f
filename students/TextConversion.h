#pragma once
// Turning what an operator typed into dates and numbers the way a handler
// does: a text that is no date or number ends the handler with the conversion
// message, which Msg::guard shows like any failed statement.

#include "core/Database.h"
#include "core/helpers/ConversionError.h"

#include <QDate>
#include <QString>


namespace TextConversion {

// "yyyy-MM-dd" (also "yyyy-M-d"); anything else throws ConversionError.
QDate toDate(const QString &text);
// A decimal number with a dot, blanks around it allowed; anything else throws.
double toNumber(const QString &text);
// The shortest text of a float, fifteen significant digits: 85.71, 12.5, 0, 1.
QString floatText(double value);

} // namespace TextConversion
