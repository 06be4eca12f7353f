#pragma once
// The longest usual value of a record's field, by its column name: what a list
// column and an entry field must show whole (an 18-digit licence number, a
// chassis number, an insurer's full name). Longer values are rare enough to
// scroll; the lists also widen a column to the values they read.

#include <QString>

namespace TypicalValues {

// Empty when the field has no usual length (a remark, a code of the school's own).
QString of(const QString &field);

// A date as every date field and column shows it.
QString date();

} // namespace TypicalValues
