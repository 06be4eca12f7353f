#pragma once
// Expense vouchers without their windows: the list and its total, the
// voucher's checks and save, the delete, and the print buffer tb_hzb.

#include "core/helpers/VoucherNo.h"

#include <QString>
#include <QStringList>
#include <optional>

class Tdbhouse;

struct ExpenseFilter {
    QString applicant; // prefix of sqr
    QString from;      // 日期从
    QString to;        // 到
    QString type;      // "所有": any type
};

// The fields of 新增费用, as typed.
struct ExpenseForm {
    QString number;       // 单据编号
    QString date;         // 单据日期
    QString handler;      // 经手人
    QString applicant;    // 申请人
    QString type;         // 费用类型
    QString amount;       // 金额
    QString idNumber;     // 身份证号
    QString remark;       // 备注
    QString licenceClass; // the unshown licence-class field
};

enum class ExpenseField { None, Date, Applicant, Type, Amount };

struct ExpenseProblem {
    QString message;
    ExpenseField field = ExpenseField::None;
};

class ExpenseService {
public:
    explicit ExpenseService(Tdbhouse &dbh) : m_dbh(dbh) {}

    // The dialog's built-in expense types.
    static QStringList builtInTypes();
    // jx_fylxb in ascending order.
    QStringList expenseTypes();
    // Coach names, by name or in the order of entry.
    QStringList coachNames(bool byName = true);

    // Opens qfyzc on the vouchers of the filter; returns their total.
    double openList(const ExpenseFilter &f);
    // The total alone, over the vouchers of the filter.
    double total(const ExpenseFilter &f);
    void deleteVoucher(qint64 iid);

    // The checks in their order, then the conversions of 金额 and 单据日期.
    static std::optional<ExpenseProblem> check(const ExpenseForm &f);
    struct SaveResult {
        std::optional<ExpenseProblem> problem;
        bool modified = false; // the stored voucher of the number was changed
        QString number;        // the number it was stored under
    };
    // Checks, converts, then in one transaction changes the stored voucher in
    // place (a modify) or inserts a new one, under the next free number when
    // its own was taken meanwhile.
    // row: the stored row a modify changes (0: the voucher of its number)
    SaveResult save(const ExpenseForm &f, SaveMode mode, qint64 row = 0);
    // Reopens qfyzc with its last statement, when it has one.
    void reopenList();

    // Checks, then rewrites tb_hzb with the voucher's one row and closes qkdst.
    std::optional<ExpenseProblem> fillPrintBuffer(const ExpenseForm &f);

private:
    Tdbhouse &m_dbh;
};
