#pragma once
// The arrears ledger without its windows: the list and repayment queries,
// entries and repayments with their checks and saves, and the outstanding
// amount per customer rebuilt into x_khqkb.

#include "core/Database.h"
#include "core/helpers/ConversionError.h"
#include "core/helpers/VoucherNo.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Tdbhouse;

// The zddh of the ledger's current entry; the ledger returns to it after a change.
inline QString SelectedArrearsNo;

enum class ArrearsState { All, PaidUp, Open };

struct ArrearsFilter {
    QString customer; // prefix of khmc
    QString from;     // 登记日期从
    QString to;       // 到
    ArrearsState state = ArrearsState::All;
};

// The fields of 欠款登记, as typed.
struct ArrearsEntryForm {
    QString number;   // 自动单号
    QString manualNo; // 手动单号
    QString name;     // 学员姓名
    QString phone;    // 联系电话
    QString idNumber; // 身份证号
    QString memo;     // 摘要
    QString amount;   // 欠款金额
    QString due;      // 应归还日期
    QString date;     // 登记日期
};

// The fields of 还款管理, as shown and typed.
struct RepaymentForm {
    QString arrearsNo; // 欠款单号
    QString name;      // 姓名
    QString owed;      // 本张单据总欠
    QString repaid;    // 本张单据已还款
    QString phone;     // 联系电话
    QString idNumber;  // 身份证号
    QString number;    // 自动单号
    QString manualNo;  // 手工单号
    QString amount;    // 还款金额
    QString memo;      // 还款摘要
    QString date;      // 登记日期
};

enum class ArrearsField { None, Name, Amount, Due, Date, ArrearsNo };

struct ArrearsProblem {
    QString message;
    ArrearsField field = ArrearsField::None;
};

struct ArrearsTotals {
    int rows = 0;
    double total = 0;
};

class ArrearsService {
public:
    explicit ArrearsService(Tdbhouse &dbh) : m_dbh(dbh) {}

    // qqkmxcx on the entries of the filter, on its first row.
    void openList(const ArrearsFilter &f);
    // qhkmxcx on the repayments of one entry, by date.
    void openRepayments(const QString &arrearsNo);
    // Sum of the repayments of an entry (0 when none).
    double repaidSum(const QString &arrearsNo);
    int repaymentCount(const QString &arrearsNo);

    // The entry and its repayments, together.
    void deleteEntry(const QString &arrearsNo, qint64 iid);

    static std::optional<ArrearsProblem> checkEntry(const ArrearsEntryForm &f);
    struct SaveResult {
        std::optional<ArrearsProblem> problem;
        bool modified = false; // the entry of the number was replaced
        QString number;        // the number it was stored under
    };
    // Checks, converts, then in one transaction replaces the entry of the
    // number (a modify) or inserts a new one, under the next free number when
    // its own was taken meanwhile, and records its memo phrase.
    // row: the stored row a modify replaces (0: the entry of its number)
    SaveResult saveEntry(const ArrearsEntryForm &f, const QString &operatorCode, SaveMode mode, qint64 row = 0);

    static std::optional<ArrearsProblem> checkRepayment(const RepaymentForm &f);
    // Refuses 0, negatives and more than is unpaid; stores the repayment (under
    // the next free number when its own was taken meanwhile) and the entry's
    // recomputed amounts in one transaction. *savedNumber: the number stored.
    std::optional<ArrearsProblem> saveRepayment(const RepaymentForm &f, const QString &operatorCode,
                                                QString *savedNumber = nullptr);
    // Deletes the repayment of that row (the iid of the repayment list) when
    // it still holds that number, and recomputes the entry it repaid.
    void deleteRepayment(qint64 row, const QString &repaymentNo);
    // yhkje and whkje of an entry from its stored repayments, in cents.
    void recomputeEntry(const QString &arrearsNo);

    // Adds the memo to x_zyb unless it is empty or already a phrase.
    void addMemoPhrase(const QString &memo);

    // Empties x_khqkb, refills it with the outstanding amount of each
    // (name, telephone, ID number) and opens qqktj on it. progress(done, groups)
    // runs once before the first group and after each one.
    ArrearsTotals runStatistics(const QString &name, const QString &from, const QString &to,
                                const std::function<void(int, int)> &progress = {});
    // The statement of the groups: :khmc, and :rq0 / :rq1 (also :rq2) when
    // the dates are set.
    static QString statisticsSql(bool from, bool to);

private:
    // qkje of an entry in cents; nullopt when no entry has the number.
    std::optional<qint64> owedCents(const QString &arrearsNo);

    Tdbhouse &m_dbh;
};
