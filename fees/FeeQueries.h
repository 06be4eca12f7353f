#pragma once
// The read-only statements of the receipt hub, the line query and the payment
// statistics, without their windows. Each opens its data-module dataset and
// hands back the figures the status bars show.

#include <QDate>
#include <QString>
#include <QStringList>

class Tdbhouse;

namespace FeeKinds {
// The kind combos' items; "所有" sets no condition and is never stored.
QStringList withAll();
inline const QString All = QStringLiteral("所有");
} // namespace FeeKinds

struct ReceiptFilter {
    QString from; // 单据日期从, empty = no bound
    QString to;   // 到
    QString text; // exact ID number, payer or licence class
    QString kind = FeeKinds::All;
};

struct LineFilter {
    QString name; // prefix of the student name
    QString from;
    QString to;
    QString item = FeeKinds::All; // fee item name, "所有" = any
};

struct StatsFilter {
    QString text; // prefix of the payer or the ID number
    QString from;
    QString to;
    QString kind = FeeKinds::All;
};

class FeeQueries {
public:
    explicit FeeQueries(Tdbhouse &dbh) : m_dbh(dbh) {}

    struct Totals {
        int count = 0;
        double sum = 0;
    };

    // qfycx and the sum of zje over the same conditions; voided receipts count.
    // A date text that is no date throws db::DbError with both queries closed.
    Totals openReceipts(const ReceiptFilter &f);
    // The list alone (and the lines of its first receipt), and the figures alone.
    void openReceiptList(const ReceiptFilter &f);
    Totals receiptTotals(const ReceiptFilter &f);
    // qfymx on the lines of one receipt: its number and ID number.
    void openReceiptLines(const QString &number, const QString &idNumber);

    // The fee item names of the catalogue, in name order.
    QStringList feeItems();
    // qmxcx on the unvoided lines; returns the sum of je.
    double openLines(const LineFilter &f);

    // qmthzcx: unvoided income receipts summed per payer, ID number and day.
    void openPaymentStats(const StatsFilter &f);

private:
    Tdbhouse &m_dbh;
};

// "select * from jx_fyb where 1=1 <conditions> order by djh" as a statement
// that gives the same rows in the same order with its first ones at once: it
// walks the number index from the lowest number the conditions select instead
// of sorting all of them first. conditions are " and ..." pieces in which %1
// stands for djrq.
QString ReceiptListSql(const QString &conditions);
