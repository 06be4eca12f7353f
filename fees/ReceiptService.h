#pragma once
// The fee receipt without its window: the field texts as the window holds
// them, the line arithmetic, the checks and the save in one transaction.

#include "core/helpers/TypedText.h"
#include "core/helpers/VoucherNo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Tdbhouse;

// Set when the receipt being saved was a modify of a stored receipt.
inline bool ReceiptEditMode = false;

struct ReceiptLine {
    QString name;     // 名称
    QString unit;     // 单位
    QString quantity; // 数量
    QString price;    // 单价
    QString amount;   // 金额
    QString remark;   // 备注
    bool used() const { return !name.isEmpty(); }
};

// Every field of the receipt window, as text.
struct ReceiptForm {
    QString date;         // Edit1
    QString number;       // Edit5
    QString name;         // Edit3
    QString idNumber;     // Edit4
    QString sex;          // ComboBox4
    QString phone;        // Edit41
    QString classType;    // ComboBox31
    QString tuition;      // Edit42
    QString address;      // Edit43
    QString licenceClass; // ComboBox1
    QString feeKind;      // ComboBox2
    QString drawer;       // Edit2
    QString total;        // Edit46
    // The hidden fixed fees Edit6 .. Edit14 and their remark Edit15.
    std::array<QString, 9> fixedFees{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    QString remark;
    std::array<ReceiptLine, 6> lines;
};

// Which field a message is about, so the window can focus it.
enum class ReceiptField { None, Date, Name, IdNumber, LicenceClass, FeeKind, Total,
                          LineName, LineQuantity, LinePrice, LineAmount };

struct ReceiptProblem {
    QString message;
    ReceiptField field = ReceiptField::None; // None: the focus stays where it is
    int line = -1;                           // 0..5 for the line fields
};

namespace ReceiptMath {
// Money holds at most ten integer digits.
constexpr double kAmountBound = 1e10;
// The paper has digit boxes from 拾万 down to 分: 0 to 999,999.99.
constexpr qint64 kLargestPrintableCents = 99999999;
// A quantity, price or amount field's number; nullopt for text that is none.
std::optional<double> fieldNumber(const QString &text);
// What a line's 数量 and 单价 take: no sign; the price at most the two
// decimals the receipt prints.
TypedText::NumberRule quantityRule();
TypedText::NumberRule priceRule();
// The amount in cents when the receipt can print it; nullopt otherwise.
std::optional<qint64> printableCents(double amount);
QString lineOutOfRange(int line); // line 0..5
QString totalOutOfRange();
// quantity × price of the line is more than the paper holds (or below 0).
bool outOfRange(const ReceiptLine &l);
// The first line whose quantity × price is out of range.
std::optional<ReceiptProblem> productProblem(const ReceiptForm &f);
// Each line's amount from quantity × price (an empty field counts 0), rounded
// to cents; a line with neither keeps its amount, unless its name is empty
// too (no line: amount 0). A line out of range shows no amount. False when a
// text is not a number: that line keeps its amount.
bool settleLines(ReceiptForm &f);
// settleLines, and the total as the sum of the cent amounts.
bool lineArithmetic(ReceiptForm &f);
// The used lines alike in name, quantity, price and amount, in their order.
bool sameLines(const std::array<ReceiptLine, 6> &a, const std::array<ReceiptLine, 6> &b);
// The total a receipt is saved and printed with: the sum of its line amounts
// when a line carries one, unless `stored` holds the lines of the stored
// receipt being modified and they are unchanged; else the total as it stands.
void settleTotal(ReceiptForm &f, const std::optional<std::array<ReceiptLine, 6>> &stored);
// The student's name and ID number as checked and stored: trimmed.
void trimStudent(ReceiptForm &f);
// Puts "0" into the empty numeric fields before a save or a preview. The
// total is left as it stands: only a changed line recomputes it.
void fillEmpty(ReceiptForm &f);
} // namespace ReceiptMath

// The lines of one receipt, as a condition with :djh and :sfzh: those of its
// number, and of its ID number where another receipt has the number too (an
// earlier release, run twice on one folder, left such files).
QString ReceiptLinesCondition();

class ReceiptService {
public:
    explicit ReceiptService(Tdbhouse &dbh) : m_dbh(dbh) {}

    // The save's field checks in their order (on a trimmed form); the first failure.
    static std::optional<ReceiptProblem> check(const ReceiptForm &f);

    struct SaveResult {
        std::optional<ReceiptProblem> problem; // set: nothing was written
        bool replaced = false;                 // a modify found its stored receipt and changed it
        bool studentCreated = false;
        qint64 row = 0;                        // the iid the receipt was stored under
    };
    // Trims, checks, fills the empty fields and settles the total (the form
    // shows it), converts every date and number, then writes the receipt in
    // one transaction. Only a modify changes the stored receipt of the
    // number, in place: its header and the lines that stay are updated (line
    // i of the form is its stored line i), lines taken off deleted, lines
    // added inserted. A new receipt whose number was taken meanwhile goes
    // under the next free one, which f.number then holds.
    // row: the iid of the stored receipt a modify changes; 0 for the one
    // receipt of the number. An edited receipt that would share its number
    // with another receipt of its ID number goes under the next free number.
    SaveResult save(ReceiptForm &f, SaveMode mode, qint64 row = 0);

    // T(kind) for one ID number, and the student's columns of that kind.
    double kindTotal(const QString &idNumber, const QString &kind);
    void recomputeTotals(const QString &idNumber, const QString &kind);

    // A stored receipt as the modify opener fills the window: header, the
    // hidden fixed fees and remark, the student's address, sex and class type,
    // and its lines in iid order; nullopt when no receipt has the number.
    // row: the iid of the receipt (0: the first one of the number).
    std::optional<ReceiptForm> loadStored(const QString &number, qint64 row = 0);
    // Why a stored receipt cannot be replaced through the window (voided,
    // more lines than it holds, or another receipt of the number and ID
    // number it cannot be told from); nullopt when it can or is not stored.
    std::optional<QString> modifyRefusal(const QString &number, qint64 row = 0);

    // The class types for the combo, and a class type's tuition (0 when none).
    QStringList classTypes();
    double classTuition(const QString &classType);
    QString tuitionOf(const QString &classType);

private:
    // The stored receipt a modify works on: its iid, ID number and fee kind.
    struct Stored {
        qint64 row = 0;
        QString idNumber, kind;
    };
    std::optional<Stored> storedReceipt(const QString &number, qint64 row);

    Tdbhouse &m_dbh;
};
