/*
 * Does the arithmetic of a receipt and stores it. ReceiptMath works on the form's texts: it
 * settles line amounts from quantity and price, adds up the total and finds amounts the paper
 * cannot hold. A save runs those steps, converts the form to numbers and then, in one transaction,
 * writes header, lines, fee names, a missing student and the student's totals. Several methods
 * share the query qcx, so what one reads must be copied out before it calls another.
 */
#include "fees/ReceiptService.h"

#include "students/StudentBalances.h"

#include "core/LoginState.h"
#include "core/StudentNameOrder.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Money.h"
#include "core/helpers/Pinyin.h"
#include "core/helpers/TypedText.h"
#include "core/helpers/VoucherNo.h"

#include <QLocale>
#include <cmath>

namespace ReceiptMath {

std::optional<double> fieldNumber(const QString &text)
{
    return TypedText::tryNumber(text, TypedText::decimalRule());
}

TypedText::NumberRule quantityRule()
{
    return TypedText::decimalRule(TypedText::Sign::NotNegative);
}

// Same as a quantity but with at most two decimals, so a price of 12.345 is refused.
TypedText::NumberRule priceRule()
{
    TypedText::NumberRule r = TypedText::decimalRule(TypedText::Sign::NotNegative);
    r.maxDecimals = 2;
    return r;
}

std::optional<qint64> printableCents(double amount)
{
    // Written as a negated "less than" so that a NaN is refused too, as it fails any comparison.
    // The bound comes before ToCents, which must not be given a value too large for an integer.
    if (!(std::fabs(amount) < kAmountBound))
        return std::nullopt;
    const qint64 cents = ToCents(amount);
    // The range is tested on the rounded cents: 999999.994 passes as 999999.99, while 999999.996
    // would be 1000000.00 and is refused.
    if (cents < 0 || cents > kLargestPrintableCents)
        return std::nullopt;
    return cents;
}

// line counts from 0 and the message from 1.
QString lineOutOfRange(int line)
{
    return QStringLiteral("第%1行的金额超出收据能打印的范围（0至999999.99）！").arg(line + 1);
}

QString totalOutOfRange()
{
    return QStringLiteral("合计金额超出收据能打印的范围（0至999999.99）！");
}

namespace {
// The number a quantity or price field stands for: an empty field is 0.
std::optional<double> factor(const QString &text)
{
    return text.isEmpty() ? std::optional<double>(0) : fieldNumber(text);
}

// quantity × price of a line that carries either; nullopt for a line with
// neither (only an amount, or nothing) or a text that is no number
std::optional<double> product(const ReceiptLine &l)
{
    auto q = factor(l.quantity);
    auto p = factor(l.price);
    // A quantity of 3 with an empty price has the product 0, not nullopt. Only when both factors
    // are 0 is there no product, and the line may keep the amount it has.
    if (!q || !p || (*q == 0 && *p == 0))
        return std::nullopt;
    return *q * *p;
}

// Name, quantity and price all cleared: no line, whatever amount it showed.
bool cleared(const ReceiptLine &l)
{
    // value_or(1) makes a text that is no number count as not cleared, so a mistyped field does
    // not wipe the line's amount.
    return !l.used() && factor(l.quantity).value_or(1) == 0 && factor(l.price).value_or(1) == 0;
}
} // namespace

bool outOfRange(const ReceiptLine &l)
{
    // False for a line without a product, which leaves a text that is no number to the checks that
    // can name the field.
    const auto v = product(l);
    return v && !printableCents(*v);
}

// Works from quantity and price because settleLines empties the amount of such a line, and the
// amount alone would no longer show what is wrong. The problem therefore points at the quantity
// field.
std::optional<ReceiptProblem> productProblem(const ReceiptForm &f)
{
    for (int i = 0; i < 6; ++i)
        if (outOfRange(f.lines[i]))
            return ReceiptProblem{lineOutOfRange(i), ReceiptField::LineQuantity, i};
    return std::nullopt;
}

// A quantity of 1.5 at a price of 80 sets the amount to 120. The result is false when some
// quantity or price is no number; that line keeps an amount it already had, and the other lines
// are still settled.
bool settleLines(ReceiptForm &f)
{
    bool numbers = true;
    for (ReceiptLine &l : f.lines) {
        if (!factor(l.quantity) || !factor(l.price))
            numbers = false;
        // A line with neither quantity nor price keeps the amount it came with
        // (a stored line of an earlier release may carry only an amount).
        const auto v = product(l);
        if (!v) {
            // A named line may carry an amount alone. Once the name is gone as well the amount
            // drops to 0, or it would go on counting in the total.
            if (l.amount.isEmpty() || cleared(l))
                l.amount = QStringLiteral("0");
        } else if (!printableCents(*v)) {
            // no amount the paper cannot hold; the save refuses the line
            l.amount.clear();
        } else {
            // Rounded to cents here, so figures, boxes and capitals print one amount.
            l.amount = AmountText(*v);
        }
    }
    return numbers;
}

// Settles the lines and sets the total to their sum. False tells the caller that a quantity, price
// or amount could not be used.
bool lineArithmetic(ReceiptForm &f)
{
    if (f.total.isEmpty())
        f.total = QStringLiteral("0");
    const bool numbers = settleLines(f);
    qint64 sum = 0;
    for (const ReceiptLine &l : f.lines) {
        if (l.amount.isEmpty())
            continue;
        auto a = fieldNumber(l.amount);
        // Leaves before the total is written, so the total from before stays in the field.
        if (!a || !(std::fabs(*a) < kAmountBound))
            return false;
        // Added up in whole cents, because doubles such as 0.1 and 0.2 do not add up exactly.
        sum += ToCents(*a);
    }
    f.total = CentsText(sum);
    return numbers;
}

// Compares the used lines in order and skips gaps, so a line moved down one row still counts as
// the same. Numbers are compared by value: 100 equals 100.00, and an empty field equals 0. Unit
// and remark play no part.
bool sameLines(const std::array<ReceiptLine, 6> &a, const std::array<ReceiptLine, 6> &b)
{
    auto used = [](const std::array<ReceiptLine, 6> &lines) {
        // Pointers into the caller's array, valid while this call runs.
        QVector<const ReceiptLine *> out;
        for (const ReceiptLine &l : lines)
            if (l.used())
                out << &l;
        return out;
    };
    auto sameNumber = [](const QString &x, const QString &y) {
        return fieldNumber(x).value_or(0) == fieldNumber(y).value_or(0);
    };
    const auto ua = used(a), ub = used(b);
    if (ua.size() != ub.size())
        return false;
    for (int i = 0; i < ua.size(); ++i)
        if (ua[i]->name != ub[i]->name || !sameNumber(ua[i]->quantity, ub[i]->quantity)
            || !sameNumber(ua[i]->price, ub[i]->price) || !sameNumber(ua[i]->amount, ub[i]->amount))
            return false;
    return true;
}

// Say a stored receipt has lines adding up to 600 and a total typed over as 500. Saved with its
// lines unchanged it keeps 500; after a change to one quantity the total becomes the new sum.
void settleTotal(ReceiptForm &f, const std::optional<std::array<ReceiptLine, 6>> &stored)
{
    // the operator may mean a total of his own where no line carries an amount,
    // and a stored receipt keeps its total while its lines stay as they were
    if (stored && sameLines(f.lines, *stored))
        return;
    qint64 sum = 0;
    bool amounts = false;
    for (const ReceiptLine &l : f.lines) {
        // A line without a name is not stored, so it adds nothing here; convert refuses it later
        // if its amount is not 0.
        if (!l.used() || l.amount.isEmpty())
            continue;
        auto a = fieldNumber(l.amount);
        if (!a || !(std::fabs(*a) < kAmountBound))
            return; // the save names the field
        // One amount other than 0 is enough for the sum to replace the total. With all lines at 0,
        // a typed total of 300 stays 300.
        amounts = amounts || *a != 0;
        sum += ToCents(*a);
    }
    if (amounts)
        f.total = CentsText(sum);
}

// A text that TypedText::name gives no value for becomes empty, which the later checks then report
// as missing.
void trimStudent(ReceiptForm &f)
{
    f.name = TypedText::name(f.name).value_or(QString());
    f.idNumber = TypedText::name(f.idNumber).value_or(QString());
}

// Runs after settleLines, so an amount emptied there as out of range turns into 0 here.
// productProblem still catches that line, since it looks at quantity and price.
void fillEmpty(ReceiptForm &f)
{
    auto zero = [](QString &s) {
        if (!s.isEmpty())
            return false;
        s = QStringLiteral("0");
        return true;
    };
    for (QString &fee : f.fixedFees)
        zero(fee);
    zero(f.total);
    zero(f.tuition);
    // an empty quantity or price already counts 0 in a line's amount; a
    // stored or typed total stays
    for (ReceiptLine &l : f.lines) {
        zero(l.quantity);
        zero(l.price);
        zero(l.amount);
    }
}

} // namespace ReceiptMath

using ReceiptMath::fieldNumber;

namespace {

// The columns of the hidden fixed fees Edit6 .. Edit14, in that order.
const char *const kFixedColumns[9] = {"pxfy", "ksfy", "bkfy", "yzfwf", "zlf", "hpxfy", "zxfy", "zwfy", "qtfy"};
// Matches the six entries of ReceiptForm's lines: loadStored reads no further, and modifyRefusal
// turns away a receipt that has more.
constexpr int kLinesShown = 6;

// These texts are stored and compared as they stand: as the fee kinds in sfbk, and 否 and 是 also as
// the voided flag sfzf.
const QString kNo = QStringLiteral("否");
const QString kYes = QStringLiteral("是");
const QString kOther = QStringLiteral("其它");

// Everything a save writes, converted before the first statement runs.
struct Converted {
    QDate date;
    double total = 0;
    std::array<double, 9> fixedFees{};
    struct Line {
        double quantity = 0, price = 0, amount = 0;
    };
    // Indexed like the form's lines; an unused line keeps its zeros.
    std::array<Line, 6> lines{};
};

// Stops at the first problem. c may be partly filled by then, so it is of use only when nullopt
// comes back.
std::optional<ReceiptProblem> convert(const ReceiptForm &f, Converted &c)
{
    using TypedText::refusal;
    const QDate date = TypedText::tryDate(f.date);
    if (!date.isValid())
        return ReceiptProblem{refusal(QStringLiteral("单据日期"), f.date, QStringLiteral("日期")), ReceiptField::Date};
    c.date = date;
    // A line without a name is not saved; an amount on it would be counted
    // in the total and lost with the line.
    for (int i = 0; i < 6; ++i) {
        const ReceiptLine &l = f.lines[i];
        if (l.used())
            continue;
        // An empty amount and 0 pass. A text that is no number is treated like an amount and
        // refused.
        auto a = fieldNumber(l.amount);
        if (!l.amount.isEmpty() && (!a || *a != 0))
            return ReceiptProblem{QStringLiteral("第%1行有金额但没有收费名称，请输入收费名称或清除该行的数量和单价！").arg(i + 1),
                                  ReceiptField::LineName, i};
    }
    for (int i = 0; i < 6; ++i) {
        const ReceiptLine &l = f.lines[i];
        if (!l.used())
            continue;
        // Ties each field's text to the number it fills, its caption and its rule, so one loop
        // parses and refuses all three alike. The references point into f and c, which outlive the
        // loop.
        const struct {
            const QString &text;
            double &value;
            const char *caption;
            ReceiptField field;
            TypedText::NumberRule rule;
        } parts[] = {{l.quantity, c.lines[i].quantity, "数量", ReceiptField::LineQuantity, ReceiptMath::quantityRule()},
                     {l.price, c.lines[i].price, "单价", ReceiptField::LinePrice, ReceiptMath::priceRule()},
                     {l.amount, c.lines[i].amount, "金额", ReceiptField::LineAmount, TypedText::decimalRule()}};
        for (const auto &p : parts) {
            // The amount's rule sets no sign, unlike the other two; a negative amount is refused
            // further down by printableCents.
            auto v = TypedText::tryNumber(p.text, p.rule);
            if (!v)
                return ReceiptProblem{refusal(QStringLiteral("第%1行的%2").arg(i + 1).arg(QString::fromUtf8(p.caption)),
                                              p.text, QStringLiteral("数字")),
                                      p.field, i};
            p.value = *v;
        }
    }
    // quantity × price, not the amount field: an amount the paper cannot hold is never shown
    if (auto p = ReceiptMath::productProblem(f))
        return p;
    for (int i = 0; i < 6; ++i) {
        if (!f.lines[i].used())
            continue;
        const std::optional<qint64> cents = ReceiptMath::printableCents(c.lines[i].amount);
        if (!cents)
            return ReceiptProblem{ReceiptMath::lineOutOfRange(i), ReceiptField::LineAmount, i};
        // Stores the amount as whole cents, the same value the print arrives at.
        c.lines[i].amount = FromCents(*cents);
    }
    // The total may be typed over: an amount of at most two decimals.
    auto total = TypedText::tryNumber(f.total, TypedText::moneyRule());
    if (!total)
        return ReceiptProblem{refusal(QStringLiteral("合计金额"), f.total, QStringLiteral("金额")), ReceiptField::Total};
    if (!ReceiptMath::printableCents(*total))
        return ReceiptProblem{ReceiptMath::totalOutOfRange(), ReceiptField::Total};
    c.total = *total;
    // These fees have no visible field, so a text that is no number becomes 0 without a message.
    for (int i = 0; i < 9; ++i)
        c.fixedFees[i] = fieldNumber(f.fixedFees[i]).value_or(0);
    return std::nullopt;
}

// The statement must call its count expr1001 and take param as its one parameter.
int countOf(db::Query &q, const QString &sql, const QString &param, const QString &value)
{
    q.close();
    q.setSql(sql);
    q.setParam(param, value);
    q.open();
    int n = q.integer(QStringLiteral("expr1001"));
    q.close();
    return n;
}

// The receipts stored under a number for one ID number, but the one of row `except`.
int receiptsOf(db::Query &q, const QString &number, const QString &idNumber, qint64 except = 0)
{
    q.close();
    q.clearParams();
    // Upper and lower case are treated alike because an ID number may end in x or X and still mean
    // the same student.
    q.setSql(QStringLiteral("select count(*) as expr1001 from jx_fyb where djh= :djh and sfzh= :sfzh collate nocase "
                            "and iid<> :iid "));
    q.setParam(QStringLiteral("djh"), number);
    q.setParam(QStringLiteral("sfzh"), idNumber);
    // The default of 0 matches no stored receipt, so none is left out of the count.
    q.setParam(QStringLiteral("iid"), except);
    return int(q.openedNumber(QStringLiteral("expr1001")));
}

// The student row a receipt creates for an ID number nobody has yet; his
// tuition is the receipt's total only when the receipt is tuition.
void insertStudent(db::Query &q, const ReceiptForm &f, const Converted &c, double tuition)
{
    // A new student row gets a starting value for every column in these three lists: 0 for
    // amounts, null, or an empty text. The zeros in yfkje and qkje do not last, as save recomputes
    // the balances before it commits.
    static const QStringList zeroColumns = {
        QStringLiteral("km2bkje1"), QStringLiteral("km2bkje2"), QStringLiteral("km2bkje3"), QStringLiteral("km2bkje4"),
        QStringLiteral("km3bkje1"), QStringLiteral("km3bkje2"), QStringLiteral("km3bkje3"), QStringLiteral("km3bkje4"),
        QStringLiteral("km4bkje1"), QStringLiteral("tjje"), QStringLiteral("yfkje"), QStringLiteral("qkje"),
        QStringLiteral("qtje")};
    static const QStringList nullColumns = {
        QStringLiteral("km1bkje1"), QStringLiteral("km1bkje2"), QStringLiteral("km4bkje2"),
        QStringLiteral("km1slrq"), QStringLiteral("km1jnzrq"), QStringLiteral("km1pxrq"), QStringLiteral("km2pxrq"),
        QStringLiteral("km3pxrq"), QStringLiteral("km1yyksrq"), QStringLiteral("km1bkksrq1"), QStringLiteral("km1bkksrq2"),
        QStringLiteral("km1pbrq"), QStringLiteral("km2yyksrq"), QStringLiteral("km2bkksrq1"), QStringLiteral("km2bkksrq2"),
        QStringLiteral("km2bkksrq3"), QStringLiteral("km2bkksrq4"), QStringLiteral("km3yyksrq"), QStringLiteral("km3bkksrq1"),
        QStringLiteral("km3bkksrq2"), QStringLiteral("km3bkksrq3"), QStringLiteral("km3bkksrq4"), QStringLiteral("km4yyksrq"),
        QStringLiteral("km4bkksrq1"), QStringLiteral("km4bkksrq2")};
    static const QStringList emptyColumns = {
        QStringLiteral("jlcph"), QStringLiteral("jlxm"), QStringLiteral("sfwd"), QStringLiteral("km1pxcjf"),
        QStringLiteral("km2pxcjf"), QStringLiteral("km3pxcjf"), QStringLiteral("km1yyksjgf"), QStringLiteral("km1bkksjgf1"),
        QStringLiteral("km1bkksjgf2"), QStringLiteral("km2yyksjgf"), QStringLiteral("km2bkksjgf1"), QStringLiteral("km2bkksjgf2"),
        QStringLiteral("km2bkksjgf3"), QStringLiteral("km2bkksjgf4"), QStringLiteral("km3yyksjgf"), QStringLiteral("km3bkksjgf1"),
        QStringLiteral("km3bkksjgf2"), QStringLiteral("km3bkksjgf3"), QStringLiteral("km3bkksjgf4"), QStringLiteral("km4yyksjgf"),
        QStringLiteral("km4bkksjgf1"), QStringLiteral("km4bkksjgf2"), QStringLiteral("km1bkyy1"), QStringLiteral("km1bkyy2"),
        QStringLiteral("km2bkyy1"), QStringLiteral("km2bkyy2"), QStringLiteral("km2bkyy3"), QStringLiteral("km2bkyy4"),
        QStringLiteral("km3bkyy1"), QStringLiteral("km3bkyy2"), QStringLiteral("km3bkyy3"), QStringLiteral("km3bkyy4"),
        QStringLiteral("km4bkyy1"), QStringLiteral("km4bkyy2"), QStringLiteral("jszcbrq"), QStringLiteral("lqr"),
        QStringLiteral("bzsm"), QStringLiteral("csrq"), QStringLiteral("dabh"), QStringLiteral("gddh"),
        QStringLiteral("yzbm"), QStringLiteral("jlxm3"), QStringLiteral("cphm3"), QStringLiteral("ksxh2"),
        QStringLiteral("ksxh3"), QStringLiteral("sylx"), QStringLiteral("xxmc"), QStringLiteral("nj"),
        QStringLiteral("bj"), QStringLiteral("tjr"), QStringLiteral("sfmq")};

    // pyzjh and the order key are derived from the name, so they have to be written again wherever
    // the name changes.
    db::Row values = {
        {QStringLiteral("xyxm"), f.name},
        {QStringLiteral("pyzjh"), GetPinyinInitials(f.name)},
        {StudentNameOrder::column(), StudentNameOrder::keyOf(f.name)},
        {QStringLiteral("xb"), f.sex},
        {QStringLiteral("bkcx"), f.licenceClass},
        {QStringLiteral("jtaddr"), f.address},
        {QStringLiteral("bmrq"), c.date},
        {QStringLiteral("sfzh"), f.idNumber},
        {QStringLiteral("lxdh"), f.phone},
        {QStringLiteral("xfje"), tuition},
        {QStringLiteral("bjmc"), f.classType},
        {QStringLiteral("czy"), CurrentOperatorCode},
        {QStringLiteral("sflq"), kNo},
        {QStringLiteral("sffk"), kNo}};
    for (const QString &col : zeroColumns)
        values.append({col, 0.0});
    // An invalid QVariant is written as null, which keeps a date not yet known apart from an empty
    // text.
    for (const QString &col : nullColumns)
        values.append({col, QVariant()});
    for (const QString &col : emptyColumns)
        values.append({col, QString()});

    q.clearParams();
    q.insertRow(QStringLiteral("xjx_xyb"), values);
}

} // namespace

// Expects a trimmed form and reports the first problem in the order below. Some problems carry a
// message without a field.
std::optional<ReceiptProblem> ReceiptService::check(const ReceiptForm &f)
{
    if (f.name.isEmpty())
        return ReceiptProblem{QStringLiteral("学员姓名不能为空！"), ReceiptField::Name};
    if (f.date.isEmpty())
        return ReceiptProblem{QStringLiteral("单据日期不能为空！"), ReceiptField::Date};
    if (f.licenceClass.isEmpty())
        return ReceiptProblem{QStringLiteral("报考车型不能为空！"), ReceiptField::LicenceClass};
    if (f.idNumber.isEmpty())
        return ReceiptProblem{QStringLiteral("身份证号不能为空！"), ReceiptField::IdNumber};
    if (!TypedText::idNumber(f.idNumber))
        return ReceiptProblem{QStringLiteral("身份证号长度应为15位或18位！")};
    if (f.feeKind.isEmpty())
        return ReceiptProblem{QStringLiteral("是否补考费不能为空！"), ReceiptField::FeeKind};
    if (f.total.isEmpty())
        return ReceiptProblem{QStringLiteral("收费金额不能为空，请至少输入一项收费项目名称和金额！")};
    // No number is left when the day's serials are used up: never save under ''.
    if (f.number.trimmed().isEmpty())
        return ReceiptProblem{QStringLiteral("单据编号不能为空，今日已没有可用的单据编号！")};
    return std::nullopt;
}

// The form is trimmed, settled and filled in place, and ends up with the number really stored.
// Refusals come before the transaction, except for a failure to get a number, which leaves it
// without a commit.
ReceiptService::SaveResult ReceiptService::save(ReceiptForm &f, SaveMode mode, qint64 row)
{
    SaveResult result;
    ReceiptMath::trimStudent(f);
    // Must come before fillEmpty, which would turn an empty total into 0 and let it pass.
    if ((result.problem = check(f)))
        return result;
    // what is stored adds up, whatever the fields were given by code
    ReceiptMath::settleLines(f);
    ReceiptMath::fillEmpty(f);

    // What settleTotal compares the window's lines with. It stays empty for a new receipt, whose
    // total then follows its lines as soon as one carries an amount.
    std::optional<std::array<ReceiptLine, 6>> storedLines;
    if (mode == SaveMode::Modify) {
        // A receipt that is no longer stored gets no refusal; it is saved as a new one further
        // down.
        if (auto refusal = modifyRefusal(f.number, row)) {
            result.problem = ReceiptProblem{*refusal};
            return result;
        }
        if (auto stored = loadStored(f.number, row))
            storedLines = stored->lines;
    }
    ReceiptMath::settleTotal(f, storedLines);
    Converted c;
    // The last step before the database is written: past it, every line and the total are known to
    // be numbers in range.
    if ((result.problem = convert(f, c)))
        return result;

    db::Transaction tx(m_dbh.adoacccon);

    if (countOf(m_dbh.q8, QStringLiteral("select count(*) as expr1001 from xjx_xyb where sfzh= :sfzh "),
                QStringLiteral("sfzh"), f.idNumber) == 0) {
        // A tuition receipt of 3000 gives the new student a tuition of 3000. For another fee kind
        // the total says nothing about tuition, so the price of the class is taken.
        const double tuition = f.feeKind == kNo ? c.total : classTuition(f.classType);
        insertStudent(m_dbh.qin, f, c, tuition);
        result.studentCreated = true;
    }

    // The totals the stored receipt counted towards must follow it when its
    // ID number or fee kind changes.
    std::optional<Stored> stored;
    // Read before the header is overwritten, because the old ID number is needed to find the lines
    // and the old kind to correct its total.
    if (mode == SaveMode::Modify)
        stored = storedReceipt(f.number, row);
    db::Query &qup = m_dbh.qup;
    // A modify changes the stored header and lines in place: another tool's
    // columns on them stay. Line i of the window is the stored line i.
    QVector<qint64> lineRows;
    if (stored) {
        result.replaced = true;
        db::Query &qcx = m_dbh.qcx;
        qcx.close();
        qcx.clearParams();
        // The same condition and order as in loadStored, so that entry i here is the row shown as
        // line i in the window.
        qcx.setSql(QStringLiteral("select iid from jx_fymxb where ") + ReceiptLinesCondition() + QStringLiteral(" order by iid"));
        qcx.setParam(QStringLiteral("djh"), f.number);
        // The stored lines still carry the old ID number, even where the window now shows another.
        qcx.setParam(QStringLiteral("sfzh"), stored->idNumber);
        qcx.open();
        for (qcx.first(); !qcx.eof(); qcx.next())
            lineRows.append(qcx.value(QStringLiteral("iid")).toLongLong());
        qcx.close();
    }
    // a new receipt never replaces the one stored under its number
    QString number = f.number;
    // Suppose A and B each have a receipt under one number, and A's is changed to B's ID number.
    // Both would then agree in number and ID number, so the changed one moves to a free number and
    // its lines follow.
    try {
        // a receipt gone meanwhile is stored as a new one
        if (!stored)
            number = ClaimVoucherNo(qup, VoucherKind::Fee, f.number);
        // two receipts of one number and one ID number could not be told apart
        else if (receiptsOf(m_dbh.qcx, number, f.idNumber, stored->row) > 0)
            number = FreeVoucherNo(qup, VoucherKind::Fee, number, QDate::currentDate(), CurrentOperatorId);
    } catch (const VoucherNoError &e) {
        result.problem = ReceiptProblem{e.message()};
        return result;
    }

    // sfzf is written as 否 on a modify too, so a voided receipt would come back to life here if
    // modifyRefusal had not stopped it before.
    db::Row header = {{QStringLiteral("djrq"), c.date},
                      {QStringLiteral("jsr"), f.drawer},
                      {QStringLiteral("sqr"), f.name},
                      {QStringLiteral("fylx"), QStringLiteral("学员交费")},
                      {QStringLiteral("je"), 0},
                      {QStringLiteral("bz"), f.idNumber},
                      {QStringLiteral("sfzf"), kNo},
                      {QStringLiteral("djh"), number},
                      {QStringLiteral("fybz"), QStringLiteral("收入")},
                      {QStringLiteral("sfzh"), f.idNumber},
                      {QStringLiteral("bkcx"), f.licenceClass}};
    for (int i = 0; i < 9; ++i)
        header.append({QString::fromLatin1(kFixedColumns[i]), c.fixedFees[i]});
    header.append({QStringLiteral("zje"), c.total});
    header.append({QStringLiteral("bzsm"), f.remark});
    header.append({QStringLiteral("lxdh"), f.phone});
    header.append({QStringLiteral("sfbk"), f.feeKind});
    db::Query &qins = m_dbh.qins;
    qins.close();
    qins.clearParams();
    // Row 0 asks for a new row; any other value is the row to change.
    qins.writeRow(QStringLiteral("jx_fyb"), header, stored ? stored->row : 0);
    // Taken right after the header is inserted, since the inserts of fee names and lines below
    // would replace the last ID.
    result.row = stored ? stored->row : m_dbh.adoacccon.lastInsertId();

    for (int i = 0; i < 6; ++i) {
        const ReceiptLine &l = f.lines[i];
        // With three stored lines and the second one cleared in the window, the first and third
        // rows are rewritten in place and the second is deleted. A line beyond the stored ones
        // gets 0 and is inserted.
        const qint64 storedLine = i < lineRows.size() ? lineRows[i] : 0;
        qins.clearParams();
        qins.setParam(QStringLiteral("stored"), storedLine);
        if (!l.used()) {
            if (storedLine)
                qins.deleteRows(QStringLiteral("jx_fymxb"), QStringLiteral("iid= :stored"));
            continue;
        }
        const Converted::Line &n = c.lines[i];
        // Each used line also brings the fee catalogue up to date: the unit and price saved last
        // under a fee name are the ones it holds afterwards.
        qup.close();
        qup.clearParams();
        qup.setParam(QStringLiteral("name"), l.name);
        // the fee name keeps its row (and another tool's columns on it)
        qup.putRow(QStringLiteral("jx_fymcb"),
                   {{QStringLiteral("mc"), l.name},
                    {QStringLiteral("dw"), l.unit},
                    {QStringLiteral("dj"), n.price},
                    {QStringLiteral("pyzjh"), GetPinyinInitials(l.name)}},
                   QStringLiteral("mc= :name "));
        // Number and ID number are repeated on the line because ReceiptLinesCondition finds it by
        // them.
        const db::Row line = {{QStringLiteral("djh"), number},
                              {QStringLiteral("xyxm"), f.name},
                              {QStringLiteral("lxdh"), f.phone},
                              {QStringLiteral("cx"), f.licenceClass},
                              {QStringLiteral("mc"), l.name},
                              {QStringLiteral("dw"), l.unit},
                              {QStringLiteral("sl"), n.quantity},
                              {QStringLiteral("dj"), n.price},
                              {QStringLiteral("je"), n.amount},
                              {QStringLiteral("drq"), c.date},
                              {QStringLiteral("bz"), l.remark},
                              {QStringLiteral("czy"), f.drawer},
                              {QStringLiteral("sfzh"), f.idNumber},
                              {QStringLiteral("sfzf"), kNo}};
        qins.writeRow(QStringLiteral("jx_fymxb"), line, storedLine);
    }
    // the form holds six lines: what it could not show goes, as it always has
    for (int i = 6; i < lineRows.size(); ++i) {
        qins.clearParams();
        qins.setParam(QStringLiteral("stored"), lineRows[i]);
        qins.deleteRows(QStringLiteral("jx_fymxb"), QStringLiteral("iid= :stored"));
    }
    qins.close();

    // A student the receipt created counts every receipt and opening balance
    // already stored for his ID number, of every kind.
    if (result.studentCreated)
        RecomputeStudentBalances(m_dbh.adoacccon, f.idNumber);
    else
        recomputeTotals(f.idNumber, f.feeKind);
    // When a receipt changes from 否 to 是, the total of 是 is recomputed above and that of 否 here,
    // which loses the receipt. A mere change of case in the ID number is the same student and
    // needs no second run.
    if (stored && (stored->idNumber.compare(f.idNumber, Qt::CaseInsensitive) != 0 || stored->kind != f.feeKind))
        recomputeTotals(stored->idNumber, stored->kind);

    tx.commit();
    // Set after the commit, so a save that fails leaves the form with the number it had.
    f.number = number;
    if (mode == SaveMode::Modify)
        ReceiptEditMode = true;
    return result;
}

double ReceiptService::kindTotal(const QString &idNumber, const QString &kind)
{
    return StudentFeeTotal(m_dbh.adoacccon, idNumber, kind);
}

// Works the total out again from the stored rows instead of adding a difference, so it must run
// after the writes and inside their transaction. It touches just the columns of the given kind;
// for an unknown kind it changes nothing.
void ReceiptService::recomputeTotals(const QString &idNumber, const QString &kind)
{
    const qint64 t = StudentFeeTotalCents(m_dbh.adoacccon, idNumber, kind);
    db::Row totals;
    if (kind == kNo) {
        db::Query &qcx = m_dbh.qcx;
        qcx.close();
        qcx.setSql(QStringLiteral("select * from xjx_xyb where sfzh= :sfzh "));
        qcx.setParam(QStringLiteral("sfzh"), idNumber);
        qcx.open();
        // Without a student row the tuition counts as 0, and the update below finds nothing to
        // change.
        double xfje = qcx.isEmpty() ? 0 : qcx.number(QStringLiteral("xfje"));
        qcx.close();
        // Paid and owed are written together, since what is owed follows from the tuition and the
        // amount paid.
        totals = {{QStringLiteral("yfkje"), FromCents(t)}, {QStringLiteral("qkje"), OwedTuition(xfje, t)}};
    } else if (kind == kYes) {
        totals = {{QStringLiteral("bkje"), FromCents(t)}};
    } else if (kind == kOther) {
        totals = {{QStringLiteral("qtje"), FromCents(t)}};
    } else {
        return;
    }
    db::Query &qup = m_dbh.qup;
    qup.close();
    qup.clearParams();
    qup.setParam(QStringLiteral("sfzh"), idNumber);
    qup.updateRows(QStringLiteral("xjx_xyb"), totals, QStringLiteral("sfzh= :sfzh "));
}

QStringList ReceiptService::classTypes()
{
    QStringList names;
    db::Query &q = m_dbh.qcx;
    q.close();
    // Sorting needs the collation PINYIN to be known to the connection.
    q.setSql(QStringLiteral("select * from jx_bjb   order by bjmc collate PINYIN "));
    q.open();
    for (q.first(); !q.eof(); q.next())
        names << q.text(QStringLiteral("bjmc"));
    q.close();
    return names;
}

// Gives 0 for an empty or unknown class type, which a caller cannot tell from a class priced at 0.
// It uses qzh, so a result open in qcx is not disturbed.
double ReceiptService::classTuition(const QString &classType)
{
    if (classType.isEmpty())
        return 0;
    db::Query &q = m_dbh.qzh;
    q.close();
    q.setSql(QStringLiteral("select * from jx_bjb where bjmc= :bjmc "));
    q.setParam(QStringLiteral("bjmc"), classType);
    q.open();
    const double t = q.isEmpty() ? 0 : q.number(QStringLiteral("dj"));
    q.close();
    return t;
}

QString ReceiptService::tuitionOf(const QString &classType)
{
    return ShortestNumberText(classTuition(classType));
}

// With one receipt under a number, all lines of that number are its own, whatever ID number they
// carry. With two or more, a line belongs to the receipt whose ID number it has. The condition is
// meant for jx_fymxb, and the caller must bind both djh and sfzh; the outer parentheses keep the
// "or" from reaching other conditions.
QString ReceiptLinesCondition()
{
    return QStringLiteral(" djh= :djh and (sfzh= :sfzh collate nocase or "
                          "(select count(*) from jx_fyb r where r.djh= :djh) < 2) ");
}

std::optional<ReceiptService::Stored> ReceiptService::storedReceipt(const QString &number, qint64 row)
{
    db::Query &q = m_dbh.qcx;
    q.close();
    q.clearParams();
    // With a row given, the number must match as well, so a row that belongs to another number
    // finds nothing. Without one, the receipt stored first under the number is taken.
    q.setSql(row > 0 ? QStringLiteral("select iid,sfzh,sfbk from jx_fyb where iid= :iid and djh= :djh ")
                     : QStringLiteral("select iid,sfzh,sfbk from jx_fyb where djh= :djh order by iid "));
    if (row > 0)
        q.setParam(QStringLiteral("iid"), row);
    q.setParam(QStringLiteral("djh"), number);
    q.open();
    std::optional<Stored> s;
    if (!q.isEmpty())
        s = Stored{q.value(QStringLiteral("iid")).toLongLong(), q.text(QStringLiteral("sfzh")),
                   q.text(QStringLiteral("sfbk"))};
    q.close();
    return s;
}

// Builds the form from header, student and lines, read one after the other through qcx. The result
// is nullopt when the receipt is not stored.
std::optional<ReceiptForm> ReceiptService::loadStored(const QString &number, qint64 row)
{
    const std::optional<Stored> stored = storedReceipt(number, row);
    if (!stored)
        return std::nullopt;
    ReceiptForm f;
    db::Query &q = m_dbh.qcx;
    q.close();
    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_fyb where iid= :iid "));
    // Reads by the row found above, so a number shared by several receipts still gives exactly
    // one.
    q.setParam(QStringLiteral("iid"), stored->row);
    q.open();
    f.drawer = q.text(QStringLiteral("jsr"));
    // Ten characters are the length of a date such as 2024-03-05; a time behind it is cut off.
    f.date = q.text(QStringLiteral("djrq")).left(10);
    f.number = q.text(QStringLiteral("djh"));
    f.name = q.text(QStringLiteral("sqr"));
    f.idNumber = q.text(QStringLiteral("sfzh"));
    f.phone = q.text(QStringLiteral("lxdh"));
    f.licenceClass = q.text(QStringLiteral("bkcx"));
    f.feeKind = q.text(QStringLiteral("sfbk"));
    f.total = ShortestNumberText(q.number(QStringLiteral("zje")));
    // Fee columns and remark of older receipts must survive the modify.
    for (int i = 0; i < 9; ++i)
        f.fixedFees[i] = ShortestNumberText(q.number(QString::fromLatin1(kFixedColumns[i])));
    f.remark = q.text(QStringLiteral("bzsm"));
    q.close();

    q.setSql(QStringLiteral("select * from xjx_xyb where sfzh= :sfzh "));
    q.setParam(QStringLiteral("sfzh"), f.idNumber);
    q.open();
    // Address, sex and class type are taken from the student's row, not the receipt, and stay
    // empty when no student has this ID number.
    if (!q.isEmpty()) {
        f.address = q.text(QStringLiteral("jtaddr"));
        f.sex = q.text(QStringLiteral("xb"));
        f.classType = q.text(QStringLiteral("bjmc"));
    }
    q.close();

    q.clearParams();
    q.setSql(QStringLiteral("select * from jx_fymxb where ") + ReceiptLinesCondition() + QStringLiteral(" order by iid"));
    q.setParam(QStringLiteral("djh"), number);
    q.setParam(QStringLiteral("sfzh"), f.idNumber);
    q.open();
    int i = 0;
    // The second condition keeps a seventh stored line from being written past the end of f.lines.
    // Entries without a stored line stay empty.
    for (q.first(); !q.eof() && i < kLinesShown; q.next(), ++i) {
        ReceiptLine &l = f.lines[i];
        l.name = q.text(QStringLiteral("mc"));
        l.unit = q.text(QStringLiteral("dw"));
        l.quantity = ShortestNumberText(q.number(QStringLiteral("sl")));
        l.price = ShortestNumberText(q.number(QStringLiteral("dj")));
        l.amount = ShortestNumberText(q.number(QStringLiteral("je")));
        l.remark = q.text(QStringLiteral("bz"));
    }
    q.close();
    return f;
}

// Gives the reason why a stored receipt cannot be changed, or nullopt. Receipts that share a
// number can still be changed if the caller names the row and no other receipt there has the same
// ID number.
std::optional<QString> ReceiptService::modifyRefusal(const QString &number, qint64 row)
{
    const std::optional<Stored> stored = storedReceipt(number, row);
    if (!stored)
        return std::nullopt;
    db::Query &q = m_dbh.qcx;
    q.close();
    q.clearParams();
    // One statement fetches the voided flag, the number of lines and the number of receipts under
    // this number.
    q.setSql(QStringLiteral("select sfzf,(select count(*) from jx_fymxb where ") + ReceiptLinesCondition() +
             QStringLiteral(") as expr1001,(select count(*) from jx_fyb r where r.djh= :djh) as expr1002 "
                            "from jx_fyb where iid= :iid "));
    q.setParam(QStringLiteral("djh"), number);
    q.setParam(QStringLiteral("sfzh"), stored->idNumber);
    q.setParam(QStringLiteral("iid"), stored->row);
    q.open();
    // The three values are copied out before q is closed, because receiptsOf below runs its own
    // statement on the same query.
    const QString voided = q.text(QStringLiteral("sfzf"));
    const int lines = q.integer(QStringLiteral("expr1001"));
    const int underNumber = q.integer(QStringLiteral("expr1002"));
    q.close();
    // which receipt of a shared number is meant is known by its row, and its
    // lines only by their ID number
    if (underNumber > 1 && (row <= 0 || receiptsOf(q, number, stored->idNumber) > 1))
        return QStringLiteral("单据编号%1下有多张收据无法分辨，不能修改！").arg(number);
    if (voided == kYes)
        return QStringLiteral("单据%1已作废，不能修改！").arg(number);
    // Of seven stored lines the window would show six, and a save deletes the rows behind the
    // sixth, so such a receipt is refused here.
    if (lines > kLinesShown)
        return QStringLiteral("单据%1有%2条收费明细，本窗口只能显示%3条，不能在此修改！")
            .arg(number).arg(lines).arg(kLinesShown);
    return std::nullopt;
}
