/*
 * Computes and looks up voucher numbers in the table that belongs to each VoucherKind.
 * NextVoucherNo reads the highest stored number under today's stem and adds one to its serial, so
 * nothing is reserved until the caller saves a row. The New functions give such a number early; at
 * save time ClaimVoucherNo, through FreeVoucherNo, keeps it or computes another. The functions
 * that take a query replace its SQL and parameters, so a result the caller is still reading from
 * it is lost.
 */
#include "core/helpers/VoucherNo.h"

#include "core/LoginState.h"
#include "core/Tdbhouse.h"

namespace {

// The sql text must name the same table and column as the two fields, because the lookups by
// number build their own statements from those. The width is the digit count of the serial: 3
// allows up to 999 and 5 up to 99999 under one stem.
struct KindDef {
    const char *prefix;
    const char *sql;
    const char *column;
    int width;
    const char *table;
};

KindDef kindDef(VoucherKind kind)
{
    switch (kind) {
    case VoucherKind::Fee:
        return {"CW", "select max(djh) as expr1000 from jx_fyb where djh like :pat escape '\\'", "djh", 3, "jx_fyb"};
    case VoucherKind::Expense:
        return {"ZC", "select max(djh) as expr1000 from jx_fybzc where djh like :pat escape '\\'", "djh", 3, "jx_fybzc"};
    case VoucherKind::PassRate:
        return {"HG", "select max(djh) as expr1000 from jx_hgtjb where djh like :pat escape '\\'", "djh", 3, "jx_hgtjb"};
    case VoucherKind::Arrears:
        return {"QK", "select max(zddh) as expr1000 from x_khqkmxb where zddh like :pat escape '\\'", "zddh", 5, "x_khqkmxb"};
    case VoucherKind::Repayment:
        return {"HK", "select max(zddh) as expr1000 from x_hkb where zddh like :pat escape '\\'", "zddh", 5, "x_hkb"};
    case VoucherKind::Coach:
        return {"JL", "select max(jlbh) as expr1000 from jx_jlb where jlbh like :pat escape '\\'", "jlbh", 5, "jx_jlb"};
    }
    // Reached only by a value cast from outside the enum, since each enumerator returns above.
    throw VoucherNoError(QStringLiteral("未知的单据类型"));
}

} // namespace

QString NextVoucherNo(db::Query &q, VoucherKind kind, const QDate &today, const QString &operatorId)
{
    const KindDef k = kindDef(kind);
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
    // A Fee on 2024-03-05 by operator "01" gets the stem CW24030501, and its first number is
    // CW24030501001.
    const QString stem = QLatin1String(k.prefix) + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) + operatorId;

    q.close();
    q.clearSql();
    q.clearParams();
    q.addSql(QString::fromLatin1(k.sql));
    // The stem is matched as it is: an operator id such as "0_1" is no pattern.
    // (Case still folds, as the nocase key of the save does.)
    QString pattern = stem;
    // The backslash has to be doubled first; done later, it would also double the backslashes just
    // added before % and _.
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    q.setParam(QStringLiteral("pat"), pattern + QLatin1Char('%'));
    q.open();
    // max() compares text, which agrees with numeric order only because serials are zero-padded to
    // one width: "010" sorts above "009". Without a match it yields a single null, handled below
    // as an empty text.
    const QString highest = q.text(QStringLiteral("expr1000"));
    q.close();

    if (highest.isEmpty())
        return stem + QStringLiteral("1").rightJustified(k.width, QLatin1Char('0'));

    const QString serial = highest.mid(stem.size(), k.width);
    // A serial shorter than the width fails as well, so toInt below gets exactly k.width ASCII
    // digits.
    bool digits = serial.size() == k.width;
    for (QChar ch : serial)
        digits = digits && ch >= u'0' && ch <= u'9';
    if (!digits)
        throw VoucherNoError(QStringLiteral("单据号%1的流水号不是数字，无法生成新单号！").arg(highest));

    // With width 3, "041" gives 42, which is padded back to "042"; "999" gives 1000, which no
    // longer fits and is refused.
    const int next = serial.toInt() + 1;
    const QString nextText = QString::number(next);
    // A longer serial would sort below the highest one and be handed out again.
    if (nextText.size() > k.width)
        throw VoucherNoError(QStringLiteral("今日该操作员的单据号已用完（最多%1张），无法生成新单号！")
                                 .arg(QString(k.width, QLatin1Char('9'))));
    return stem + nextText.rightJustified(k.width, QLatin1Char('0'));
}

QString NextVoucherNo(db::Connection &c, VoucherKind kind, const QDate &today, const QString &operatorId)
{
    db::Query q(&c);
    return NextVoucherNo(q, kind, today, operatorId);
}

bool VoucherNoTaken(db::Query &q, VoucherKind kind, const QString &number)
{
    const KindDef k = kindDef(kind);
    q.close();
    q.clearSql();
    q.clearParams();
    // Table and column names cannot be bound as parameters, so they come from the constants of
    // kindDef; the number itself is bound.
    q.addSql(QStringLiteral("select count(*) as expr1001 from %1 where %2= :n ")
                 .arg(QLatin1String(k.table), QLatin1String(k.column)));
    q.setParam(QStringLiteral("n"), number);
    q.open();
    const bool taken = q.integer(QStringLiteral("expr1001")) > 0;
    q.close();
    return taken;
}

QString FreeVoucherNo(db::Query &q, VoucherKind kind, const QString &shown, const QDate &today,
                      const QString &operatorId)
{
    if (!VoucherNoTaken(q, kind, shown))
        return shown;
    return NextVoucherNo(q, kind, today, operatorId);
}

QString ClaimVoucherNo(db::Query &q, VoucherKind kind, const QString &number)
{
    return FreeVoucherNo(q, kind, number, QDate::currentDate(), CurrentOperatorId);
}

qint64 StoredVoucherRow(db::Query &q, VoucherKind kind, const QString &number, qint64 row)
{
    const KindDef k = kindDef(kind);
    q.close();
    q.clearParams();
    // The number is used only when no row id above 0 is given.
    if (row > 0) {
        q.setSql(QStringLiteral("select rowid as r from %1 where rowid= :row ").arg(QLatin1String(k.table)));
        q.setParam(QStringLiteral("row"), row);
    } else {
        q.setSql(QStringLiteral("select rowid as r from %1 where %2= :n order by rowid ")
                     .arg(QLatin1String(k.table), QLatin1String(k.column)));
        q.setParam(QStringLiteral("n"), number);
    }
    q.open();
    const qint64 stored = q.isEmpty() ? 0 : q.value(QStringLiteral("r")).toLongLong();
    q.close();
    return stored;
}

QString RenumberedNotice(const QString &taken, const QString &saved)
{
    return QStringLiteral("单据编号%1已被其他单据使用，本单据已改用新编号%2保存！").arg(taken, saved);
}

static QString nextOfToday(VoucherKind kind)
{
    // Runs on the shared qlsh, so dbhouse must exist and no caller may be in the middle of reading
    // from qlsh.
    return NextVoucherNo(dbhouse->qlsh, kind, QDate::currentDate(), CurrentOperatorId);
}

QString NewFeeNo() { return nextOfToday(VoucherKind::Fee); }
QString NewExpenseNo() { return nextOfToday(VoucherKind::Expense); }
QString NewPassRateNo() { return nextOfToday(VoucherKind::PassRate); }
QString NewArrearsNo() { return nextOfToday(VoucherKind::Arrears); }
QString NewRepaymentNo() { return nextOfToday(VoucherKind::Repayment); }
QString NewCoachNo() { return nextOfToday(VoucherKind::Coach); }

// Only VoucherNoError becomes an empty text; other exceptions pass through. On success *refusal is
// left as it was, so judge the outcome by the returned text. A null refusal is allowed.
QString NewNoOrEmpty(QString (*newNo)(), QString *refusal)
{
    try {
        return newNo();
    } catch (const VoucherNoError &e) {
        if (refusal)
            *refusal = e.message();
        return QString();
    }
}
