#pragma once
// Voucher numbers: prefix, today's date as yymmdd, the operator id and a serial
// that counts per kind, day and operator. A number is only taken once a row
// holding it is saved; these functions compute the next free one.

#include "core/Database.h"

#include <QDate>
#include <QString>

enum class VoucherKind { Fee, Expense, PassRate, Arrears, Repayment, Coach };

// Raised when no number can be made: the day's serials of the operator are used
// up, or a stored number of the day has a serial that is not digits.
class VoucherNoError : public db::DbError {
public:
    explicit VoucherNoError(const QString &message) : db::DbError(message) {}
};

// The one implementation; q is closed, reused and left closed.
QString NextVoucherNo(db::Query &q, VoucherKind kind, const QDate &today, const QString &operatorId);
QString NextVoucherNo(db::Connection &c, VoucherKind kind, const QDate &today, const QString &operatorId);

// Through the data module's qlsh, with today's date and CurrentOperatorId.
QString NewFeeNo();
QString NewExpenseNo();
QString NewPassRateNo();
QString NewArrearsNo();
QString NewRepaymentNo();
QString NewCoachNo();

// Only a modify may replace the stored document of its number.
enum class SaveMode { New, Modify };

bool VoucherNoTaken(db::Query &q, VoucherKind kind, const QString &number);
// The number a new document is saved under: the one it shows while no row
// holds it, else the next free number of today (another copy of the program,
// an imported file or a clock set back may have taken it). Raises
// VoucherNoError when none is left. Meant to run inside the save's transaction.
QString FreeVoucherNo(db::Query &q, VoucherKind kind, const QString &shown, const QDate &today,
                      const QString &operatorId);
// Inside a save's transaction, the number a new document is stored under:
// FreeVoucherNo of today and CurrentOperatorId. (A modify changes its stored
// row in place and keeps its number.)
QString ClaimVoucherNo(db::Query &q, VoucherKind kind, const QString &number);
// The row id of the document a modify changes: its stored row, else the first
// under its number (an earlier release may have left two under one number);
// 0 when it is gone.
qint64 StoredVoucherRow(db::Query &q, VoucherKind kind, const QString &number, qint64 row);
// What the operator is told when his document went under another number.
QString RenumberedNotice(const QString &taken, const QString &saved);

// One of the functions above, or an empty text and *refusal set when no number
// can be made: the window then shows an empty number and refuses to save.
QString NewNoOrEmpty(QString (*newNo)(), QString *refusal);
