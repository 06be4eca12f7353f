#pragma once
// Opening balances (x_qcjeb): the list, the checks and the writes, each
// write together with the student's total of its kind in one transaction.

#include <QString>
#include <optional>

class Tdbhouse;

// The dialogs' fields as typed.
struct OpeningBalanceForm {
    QString idNumber; // 身份证号
    QString name;     // 姓名
    QString amount;   // 期初金额
    QString kind;     // 是否补考费: "否", "是", "其它"; empty when none is chosen
};

enum class OpeningBalanceField { IdNumber, Name, Amount, Kind };

struct OpeningBalanceProblem {
    QString message;
    OpeningBalanceField field;
};

class OpeningBalances {
public:
    explicit OpeningBalances(Tdbhouse &dbh) : m_dbh(dbh) {}

    struct Totals {
        int count = 0;
        double sum = 0;
    };

    // qksje by prefix of ID number or name and kind ("所有" = any), and its figures.
    Totals openList(const QString &text, const QString &kind);
    // The figures alone, over the balances of the same conditions.
    Totals totals(const QString &text, const QString &kind);
    // Re-opens qksje with the conditions it has.
    void reopenList();

    // The four required fields, in the dialogs' order.
    static std::optional<OpeningBalanceProblem> check(const OpeningBalanceForm &f);

    // A second balance of an ID number and kind is refused with its message.
    std::optional<OpeningBalanceProblem> add(const OpeningBalanceForm &f);
    // Changes name and amount of the balance of that ID number and kind.
    std::optional<OpeningBalanceProblem> modify(const OpeningBalanceForm &f);
    // Deletes one balance and recomputes the student's total of its kind.
    void remove(qint64 iid, const QString &idNumber, const QString &kind);

    // qdcxy on the students whose name, pinyin initials or ID number start with text.
    void findStudents(const QString &text);

private:
    Tdbhouse &m_dbh;
};
