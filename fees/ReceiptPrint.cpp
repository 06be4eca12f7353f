/*
 * Turns the receipt window's fields into one header row in tb_khb and one row in tb_mxb per used
 * line. The form is first trimmed, settled and checked, then its numbers are converted, and only
 * after that are both tables emptied and refilled in one transaction. The caller's form is changed
 * on the way, so it holds the settled amounts afterwards. Line amounts are also split into single
 * digits for the boxes on the paper.
 */
#include "fees/ReceiptPrint.h"

#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"

namespace ReceiptPrint {

namespace {
// A quantity, price or amount of 0 is printed as a blank.
QString nonZeroMoney(double v)
{
    return v != 0 ? FormatMoney2(v) : QString();
}
} // namespace

// For 305.2 the rounded text is 305.20: j1 is 2 and f1 is 0, then from the right y1 is 5, s1 is 0
// and b1 is 3, while q1, w1 and sw1 get a blank.
DigitBoxes digitBoxes(double amount)
{
    // The integer boxes come from the rounded amount as well, so 99.996
    // prints 100.00 rather than 99.00.
    const QString r = FormatMoney2(amount);
    const int dot = r.indexOf(QLatin1Char('.'));
    const QString integer = r.left(dot);
    const QString decimals = r.mid(dot + 1);
    DigitBoxes b;
    b.j1 = decimals.mid(0, 1);
    b.f1 = decimals.mid(1, 1);
    QString *places[6] = {&b.y1, &b.s1, &b.b1, &b.q1, &b.w1, &b.sw1};
    // Six places hold at most 999999. A longer integer part would lose its leading digits, so
    // fillBuffers passes on only amounts that printableCents accepts.
    for (int p = 0; p < 6; ++p) {
        int i = integer.size() - 1 - p;
        *places[p] = i >= 0 ? integer.mid(i, 1) : QStringLiteral(" ");
    }
    return b;
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy")) + QStringLiteral("年") + d.toString(QStringLiteral("MM")) +
           QStringLiteral("月") + d.toString(QStringLiteral("dd")) + QStringLiteral("日");
}

std::optional<ReceiptProblem> fillBuffers(Tdbhouse &dbh, ReceiptForm &f, Mode mode)
{
    // Trimmed before the checks, so that blanks around a name do not count as a name.
    ReceiptMath::trimStudent(f);
    if (f.name.isEmpty())
        return ReceiptProblem{QStringLiteral("学员姓名不能为空！"), ReceiptField::Name};
    if (f.date.isEmpty())
        return ReceiptProblem{QStringLiteral("单据日期不能为空！"), ReceiptField::Date};
    if (f.licenceClass.isEmpty())
        return ReceiptProblem{QStringLiteral("报考车型不能为空！"), ReceiptField::LicenceClass};
    // Tested before fillEmpty runs, which would turn an empty total into 0 and hide that it was
    // missing.
    if (mode == Mode::Preview && f.total.isEmpty())
        return ReceiptProblem{QStringLiteral("收费金额不能为空，请至少输入一项收费项目名称和金额！")};

    // no line goes on paper whose amount is not its quantity × price
    ReceiptMath::settleLines(f);
    if (mode == Mode::Preview) {
        ReceiptMath::fillEmpty(f);
    } else {
        for (QString &fee : f.fixedFees)
            if (fee.isEmpty())
                fee = QStringLiteral("0");
    }

    // Convert everything before the buffers are touched.
    if (auto problem = ReceiptMath::productProblem(f))
        return problem;
    using TypedText::refusal;
    const QDate date = TypedText::tryDate(f.date);
    if (!date.isValid())
        return ReceiptProblem{refusal(QStringLiteral("单据日期"), f.date, QStringLiteral("日期")), ReceiptField::Date};
    // A used line after conversion. line keeps its index in the form, because unused lines are
    // skipped and the position in rows no longer tells it.
    struct Row {
        int line;
        double quantity, price, amount;
    };
    QVector<Row> rows;
    for (int i = 0; i < 6; ++i) {
        const ReceiptLine &l = f.lines[i];
        if (!l.used())
            continue;
        auto q = ReceiptMath::fieldNumber(l.quantity);
        auto p = ReceiptMath::fieldNumber(l.price);
        auto a = ReceiptMath::fieldNumber(l.amount);
        if (!q)
            return ReceiptProblem{refusal(QStringLiteral("第%1行的数量").arg(i + 1), l.quantity, QStringLiteral("数字")),
                                  ReceiptField::LineQuantity, i};
        if (!p)
            return ReceiptProblem{refusal(QStringLiteral("第%1行的单价").arg(i + 1), l.price, QStringLiteral("数字")),
                                  ReceiptField::LinePrice, i};
        if (!a)
            return ReceiptProblem{refusal(QStringLiteral("第%1行的金额").arg(i + 1), l.amount, QStringLiteral("数字")),
                                  ReceiptField::LineAmount, i};
        // The amount goes to whole cents and back, so the je text and the digit boxes are made
        // from the same rounded value.
        const std::optional<qint64> cents = ReceiptMath::printableCents(*a);
        if (!cents)
            return ReceiptProblem{ReceiptMath::lineOutOfRange(i), ReceiptField::LineAmount, i};
        rows.append({i, *q, *p, FromCents(*cents)});
    }
    auto total = TypedText::tryNumber(f.total, TypedText::moneyRule());
    if (!total)
        return ReceiptProblem{refusal(QStringLiteral("合计金额"), f.total, QStringLiteral("金额")), ReceiptField::Total};
    if (!ReceiptMath::printableCents(*total))
        return ReceiptProblem{ReceiptMath::totalOutOfRange(), ReceiptField::Total};

    // The buffers hold one receipt at a time. Emptying and refilling them in one transaction keeps
    // the header of one receipt from being committed with the lines of another.
    db::Transaction tx(dbh.adoacccon);
    db::Query &qup = dbh.qup;
    for (const char *sql : {"delete from tb_khb ", "delete from tb_mxb "}) {
        qup.close();
        qup.setSql(QString::fromLatin1(sql));
        qup.execSql();
    }
    db::Query &qin = dbh.qin;
    for (const Row &r : rows) {
        // Name, unit and remark come from the form, the numbers from the converted row.
        const ReceiptLine &l = f.lines[r.line];
        const DigitBoxes b = digitBoxes(r.amount);
        qin.close();
        qin.setSql(QStringLiteral("insert into tb_mxb(djh,dwmc,gg,dw,sl,dj,je,bzsm,f1,j1,y1,s1,b1,q1,w1,sw1)"
                                  " values(:djh,:dwmc,:gg,:dw,:sl,:dj,:je,:bzsm,:f1,:j1,:y1,:s1,:b1,:q1,:w1,:sw1)"));
        qin.setParam(QStringLiteral("djh"), f.number);
        qin.setParam(QStringLiteral("dwmc"), f.name);
        qin.setParam(QStringLiteral("gg"), l.name);
        qin.setParam(QStringLiteral("dw"), l.unit);
        qin.setParam(QStringLiteral("sl"), nonZeroMoney(r.quantity));
        qin.setParam(QStringLiteral("dj"), nonZeroMoney(r.price));
        qin.setParam(QStringLiteral("je"), nonZeroMoney(r.amount));
        qin.setParam(QStringLiteral("bzsm"), l.remark);
        qin.setParam(QStringLiteral("f1"), b.f1);
        qin.setParam(QStringLiteral("j1"), b.j1);
        qin.setParam(QStringLiteral("y1"), b.y1);
        qin.setParam(QStringLiteral("s1"), b.s1);
        qin.setParam(QStringLiteral("b1"), b.b1);
        qin.setParam(QStringLiteral("q1"), b.q1);
        qin.setParam(QStringLiteral("w1"), b.w1);
        qin.setParam(QStringLiteral("sw1"), b.sw1);
        qin.execSql();
    }
    qin.close();
    qin.setSql(QStringLiteral("insert into tb_khb(djh,jkdw,drq,skfs,kj,zdr,zje,zjedx,bt,welc,cx,lxdh) "
                              "values(:djh,:jkdw,:drq,:skfs,:kj,:zdr,:zje,:zjedx,:bt,:welc,:cx,:lxdh)"));
    qin.setParam(QStringLiteral("djh"), f.number);
    qin.setParam(QStringLiteral("jkdw"), f.name);
    qin.setParam(QStringLiteral("drq"), dateText(date));
    // the template labels this field 身份证号: a receipt printed straight after the save shows it too
    qin.setParam(QStringLiteral("skfs"), f.idNumber);
    qin.setParam(QStringLiteral("kj"), QString());
    qin.setParam(QStringLiteral("zdr"), f.drawer);
    qin.setParam(QStringLiteral("zje"), FormatMoney2(*total));
    // The capitals are made from the field's text and the figures from the parsed number; both
    // state one total, since the text passed the money rule above.
    qin.setParam(QStringLiteral("zjedx"), AmountInCapitals(f.total));
    qin.setParam(QStringLiteral("bt"), QString());
    qin.setParam(QStringLiteral("welc"), QString());
    qin.setParam(QStringLiteral("cx"), f.licenceClass);
    qin.setParam(QStringLiteral("lxdh"), f.phone);
    qin.execSql();
    qin.close();
    tx.commit();

    // Closed after the commit, so that whoever opens these two datasets next reads afresh.
    dbh.qkh.close();
    dbh.qdd.close();
    return std::nullopt;
}

} // namespace ReceiptPrint
