#pragma once
// The students' payment status list (qjfqk) and its five sums.

#include <QString>

class Tdbhouse;

class PaymentStatusQuery {
public:
    enum class Paid { All, PaidUp, Owing };

    struct Sums {
        double tuition = 0; // xfje
        double paid = 0;    // yfkje
        double owed = 0;    // qkje
        double retake = 0;  // bkje
        double other = 0;   // qtje
    };

    explicit PaymentStatusQuery(Tdbhouse &dbh) : m_dbh(dbh) {}

    // text: prefix of the name, ID number, mobile or fixed telephone. A student
    // without an owed amount is neither paid up nor owing.
    Sums open(const QString &text, Paid paid);

private:
    Tdbhouse &m_dbh;
};
