#pragma once
// A student's paid, owed, retake-fee and other totals, derived from the receipts
// (jx_fyb) and opening balances (x_qcjeb) of each fee kind. Every place that
// changes receipts, opening balances or a tuition calls RecomputeStudentBalances.

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

struct StudentBalances {
    double yfkje = 0; // tuition paid: T("否")
    double qkje = 0;  // tuition owed: xfje - T("否")
    double bkje = 0;  // retake fees paid: T("是")
    double qtje = 0;  // other fees paid: T("其它")
};

// T(k) for one student: receipts plus opening balances of fee kind k, in
// cents, so that a tuition paid in parts leaves exactly 0 owed.
qint64 StudentFeeTotalCents(db::Connection &c, const QString &sfzh, const QString &sfbk);
double StudentFeeTotal(db::Connection &c, const QString &sfzh, const QString &sfbk);
// xfje - T("否"), to the cent.
double OwedTuition(double xfje, qint64 paidCents);

// The totals for a tuition, without writing anything.
StudentBalances ComputeStudentBalances(db::Connection &c, const QString &sfzh, double xfje);

// Reads the student's stored tuition, writes all four totals into his register
// row and returns them. A student without a register row gets nothing written
// (the totals are computed over a tuition of 0).
StudentBalances RecomputeStudentBalances(db::Connection &c, const QString &sfzh);
// The same on the data module's connection.
StudentBalances RecomputeStudentBalances(const QString &sfzh);
