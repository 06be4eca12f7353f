#pragma once
// The receipt's print buffers tb_khb (header) and tb_mxb (lines), filled from
// the receipt window's fields for the template bzdja4.

#include "fees/ReceiptService.h"

class Tdbhouse;

namespace ReceiptPrint {

enum class Mode { Preview, Print };

// One box per digit of a line amount, hundred-thousands down to hundredths.
struct DigitBoxes {
    QString sw1, w1, q1, b1, s1, y1, j1, f1;
};
// From the amount rounded to cents; an integer place above the highest digit is a blank.
DigitBoxes digitBoxes(double amount);
// "2024年03月05日"
QString dateText(const QDate &d);

// The checks of a preview (all four) or of the print after a save (no total
// check), then the preview's filling of empty fields, then both buffers
// rewritten in one transaction. A problem leaves the buffers untouched.
std::optional<ReceiptProblem> fillBuffers(Tdbhouse &dbh, ReceiptForm &f, Mode mode);

} // namespace ReceiptPrint
