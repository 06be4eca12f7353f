/*
 * Opens the students' payment list and returns the five sums over the same students. Search text
 * and the paid or owing condition go to both queries alike, so the sums describe the rows shown.
 * The sum query is closed again, while the list stays open for its window.
 */
#include "fees/PaymentStatusQuery.h"

#include "core/Tdbhouse.h"

PaymentStatusQuery::Sums PaymentStatusQuery::open(const QString &text, Paid paid)
{
    db::Query &list = m_dbh.qjfqk;
    db::Query &sum = m_dbh.qsum;
    const QString where = QStringLiteral("(xyxm like :xyxm escape '\\' or sfzh like :sfzh escape '\\' or lxdh like :lxdh escape '\\' or gddh like :gddh escape '\\' ) ");
    list.close();
    list.clearParams();
    list.setSql(QStringLiteral("select * from xjx_xyb where ") + where);
    sum.close();
    sum.clearParams();
    sum.setSql(QStringLiteral("select sum(xfje) as expr1001,sum(yfkje) as expr1002,sum(qkje) as expr1003,"
                              "sum(bkje) as expr1004,sum(qtje) as expr1005 from xjx_xyb where ")
               + where);
    const QString pattern = db::likePattern(text);
    // With the rounding below, a qkje of 0.004 becomes 0.00 and counts as paid up, while 0.01 is
    // owing.
    for (db::Query *q : {&list, &sum}) {
        for (const char *p : {"xyxm", "sfzh", "lxdh", "gddh"})
            q->setParam(QString::fromLatin1(p), pattern);
        // owed to the cent: a remainder of binary fractions written by older
        // versions is no debt
        if (paid == Paid::PaidUp)
            q->addSql(QStringLiteral(" and round(qkje,2)<= :qkje "));
        else if (paid == Paid::Owing)
            q->addSql(QStringLiteral(" and round(qkje,2)> :qkje "));
        q->setParam(QStringLiteral("qkje"), 0.0);
    }
    // Ordering must follow the last condition, and the sums need none because they give one row.
    list.addSql(QStringLiteral(" order by bmrq "));
    list.open();

    sum.open();
    Sums s;
    s.tuition = sum.number(QStringLiteral("expr1001"));
    s.paid = sum.number(QStringLiteral("expr1002"));
    s.owed = sum.number(QStringLiteral("expr1003"));
    s.retake = sum.number(QStringLiteral("expr1004"));
    s.other = sum.number(QStringLiteral("expr1005"));
    sum.close();
    return s;
}
