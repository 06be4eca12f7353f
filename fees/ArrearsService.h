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
    qint64 entryRow = 0; // iid of the entry repaid; 0: the one entry of 欠款单号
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
    // An entry is named by its iid: an earlier release, run twice on one
    // folder, may have left two under one number. A repayment belongs to the
    // entry of its qkdh, and where the number is shared to the one entry of
    // its customer (name and ID number, copied from the entry).

    // qhkmxcx on the repayments of one entry, by date.
    void openRepayments(qint64 entryRow);
    // Sum of the repayments of an entry (0 when none).
    double repaidSum(qint64 entryRow);
    int repaymentCount(qint64 entryRow);
    // How many entries are stored under the number.
    int entriesUnder(const QString &arrearsNo);
    // Why the repayments of the entry's number cannot be told apart (two
    // entries of one customer under it, or a repayment of none of them);
    // nullopt when they can, and for an entry gone meanwhile.
    std::optional<QString> unclearRepayments(qint64 entryRow);

    // The entry and its repayments, together; refused (nothing deleted)
    // when its repayments cannot be told apart.
    std::optional<QString> deleteEntry(qint64 entryRow);

    static std::optional<ArrearsProblem> checkEntry(const ArrearsEntryForm &f);
    struct SaveResult {
        std::optional<ArrearsProblem> problem;
        bool modified = false; // the entry of the number was changed
        QString number;        // the number it was stored under
        qint64 row = 0;        // and its iid
    };
    // Checks, converts, then in one transaction changes the stored entry in
    // place (a modify) or inserts a new one, under the next free number when
    // its own was taken meanwhile, and records its memo phrase.
    // row: the stored row a modify changes (0: the one entry of its number). A
    // modified entry that would share its number with another entry of its
    // customer goes under the next free number.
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
    // yhkje and whkje of each entry of the number from its own stored
    // repayments, in cents.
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

    // "h.qkdh=e.zddh and ...": the repayment h belongs to the entry e.
    // entriesOfNumber: how many entries share e's number, where the statement
    // has counted it already (else it is counted here, for every h).
    static QString repaymentOf(const QString &h, const QString &e, const QString &entriesOfNumber = QString());

private:
    struct Entry {
        qint64 row = 0;
        qint64 owedCents = 0;
        QString number, name, phone, idNumber;
    };
    // The entry of that row (and number, when given); row 0: the first of the number.
    std::optional<Entry> entryOf(const QString &arrearsNo, qint64 row);
    // sum(...) or count(*) over the entry's own repayments h
    double ofRepayments(qint64 entryRow, const QString &aggregate);

    Tdbhouse &m_dbh;
};
