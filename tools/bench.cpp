// Times the look-ups a large school waits on, over a database of the real
// schema filled with 100,000 students, 1,000,000 receipts and 3,000,000
// receipt lines: the next receipt number, a student's per-kind sums and the
// first screen of the receipt list of the last 360 days; and a six-line
// receipt save with its totals recompute, committed to disk.
//
//   bench [runs]        (default 50)
//   BENCH_DIR=folder    keeps the filled database there and reuses it on the next run

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/LoginState.h"
#include "core/MainDispatch.h"
#include "core/QueryModel.h"
#include "core/Schema.h"
#include "core/Tdbhouse.h"
#include "core/helpers/VoucherNo.h"
#include "fees/ArrearsService.h"
#include "fees/FeeQueries.h"
#include "fees/ReceiptService.h"
#include "tools/BenchRaw.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Builds or reopens a filled database, times the program's own look-ups, saves and arrears
// statistics on it, and prints medians, verdicts and query plans. fill and fillArrears write rows
// through Bulk, straight on the SQLite handle, while the timed calls go through house and the
// global dbhouse that points to it. For the receipt list and the arrears, similar work is also run
// on the raw handle of the same connection and printed beside the program's time. dbhouse and
// CurrentOperatorId must be set before the first timed call.
constexpr int Students = 100000;
constexpr int Receipts = 1000000;
constexpr int LinesPerReceipt = 3;
constexpr int Days = 3650;           // ten years of receipts
// Students / OpeningBalances = 5 is the step between students with an opening balance, in fill and
// again in main. It must stay at least 1, or every balance would fall on student 0.
constexpr int OpeningBalances = 20000;
// The five codes match k % 5 and serial[5] in fill. 007 is left out, so the numbers made for it
// later cannot clash with these.
const char *const Operators[] = {"001", "002", "003", "004", "005"};
// Shared by the fill, the sums and the saves, so the look-ups ask for the very values that were
// stored.
const char *const Kinds[] = {"否", "是", "其它"};

// Raw prepared statement reused for every row of a bulk fill.
class Bulk {
public:
    // When the statement cannot be prepared the constructor throws. SQLite leaves m_st null then,
    // so there is nothing to finalize although the destructor does not run.
    Bulk(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(db)), QString::fromUtf8(sql));
        m_db = db;
    }
    ~Bulk() { sqlite3_finalize(m_st); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass a temporary.
    // Parameters count from 1 and the bytes must be UTF-8.
    Bulk &text(int i, const QByteArray &v)
    {
        sqlite3_bind_text(m_st, i, v.constData(), v.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Bulk &num(int i, double v)
    {
        sqlite3_bind_double(m_st, i, v);
        return *this;
    }
    // An insert yields no rows, so anything but SQLITE_DONE is an error. The reset readies the
    // statement for the next row but keeps its bindings: a parameter not set again would repeat
    // its last value.
    void run()
    {
        if (sqlite3_step(m_st) != SQLITE_DONE)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_st);
    }

private:
    // Borrowed from the connection for error texts; only m_st is owned here.
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
};

// 4 + 8 + 6 characters: student 0 gets 4401, 19700101 and 100000. Student 28 has the same date
// part again, but its tail is 100028. The id follows from the index alone, so main can work out
// the id of a stored student without reading it.
QByteArray studentId(int i)
{
    // 18 characters like an ID card number, unique per student
    return QByteArray("4401") + QByteArray::number(19700101 + (i % 28)).rightJustified(8, '0')
         + QByteArray::number(100000 + i).right(6);
}

// Writes all rows in one transaction, since a commit per row would make the fill far slower. The
// seed is fixed, so the random draws repeat from fill to fill and only the dates move with today.
// Adding or reordering a draw changes the rows that follow.
void fill(db::Connection &c, const QDate &today)
{
    QRandomGenerator rng(20240307);
    sqlite3 *h = c.handle();
    db::Transaction t(c);

    // Parameter 6 is used twice, so xfje and qkje start equal while yfkje is 0.
    Bulk st(h, "insert into xjx_xyb(xyxm,pyzjh,xb,sfzh,bkcx,bmrq,bjmc,xfje,yfkje,qkje,bkje,qtje,sftx) "
               "values(?1,?2,?3,?4,'C1',?5,'普通班',?6,0,?6,0,0,'否')");
    for (int i = 0; i < Students; ++i) {
        const QDate bm = today.addDays(-qint64(rng.bounded(Days)));
        st.text(1, QByteArray("学员") + QByteArray::number(i))
            .text(2, "XY")
            .text(3, i % 3 ? "男" : "女")
            .text(4, studentId(i))
            .text(5, bm.toString(QStringLiteral("yyyy-MM-dd")).toUtf8())
            .num(6, 3000 + rng.bounded(20) * 100)
            .run();
    }

    Bulk fy(h, "insert into jx_fyb(djh,djrq,sqr,sfzh,lxdh,bkcx,sfbk,zje,jsr,fylx,fybz,sfzf,je,bz,bzsm) "
               "values(?1,?2,?3,?4,'13800000000','C1',?5,?6,?7,'学员交费','收入','否',0,'','')");
    Bulk mx(h, "insert into jx_fymxb(djh,xyxm,sfzh,lxdh,cx,mc,dw,sl,dj,je,drq,bz,czy,sfzf) "
               "values(?1,?2,?3,'13800000000','C1',?4,'次',1,?5,?5,?6,'',?7,'否')");
    // receipts in date order, a day's serials counted per operator
    const int perDay = Receipts / Days + 1;
    // perDay is 1,000,000 / 3650 + 1 = 274. The rounding up makes the days slightly too full, so
    // made stops the loop: 3649 days take 999,826 receipts and today gets the last 174.
    int made = 0;
    for (int d = Days - 1; d >= 0 && made < Receipts; --d) {
        const QDate day = today.addDays(-qint64(d));
        const QByteArray dayText = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const QByteArray stemDate = day.toString(QStringLiteral("yyMMdd")).toUtf8();
        int serial[5] = {0, 0, 0, 0, 0};
        for (int k = 0; k < perDay && made < Receipts; ++k, ++made) {
            const int op = k % 5;
            // k = 0 gives operator 001 the serial 001, and k = 5 gives it 002. With 274 receipts a
            // day an operator reaches 55 at most, so three digits are enough and no number
            // repeats.
            const QByteArray djh = "CW" + stemDate + Operators[op] + QByteArray::number(++serial[op]).rightJustified(3, '0');
            const int s = rng.bounded(Students);
            const QByteArray name = QByteArray("学员") + QByteArray::number(s);
            const int r = rng.bounded(10);
            // r runs from 0 to 9: 0 to 6 take the first kind, 7 and 8 the second and 9 the third,
            // about 70, 20 and 10 percent.
            const char *kind = Kinds[r < 7 ? 0 : r < 9 ? 1 : 2];
            double total = 0;
            for (int l = 0; l < LinesPerReceipt; ++l) {
                const double je = 50 + rng.bounded(40) * 25;
                total += je;
                mx.text(1, djh).text(2, name).text(3, studentId(s))
                    .text(4, QByteArray("费用") + QByteArray::number(l + 1)).num(5, je).text(6, dayText)
                    .text(7, Operators[op]).run();
            }
            // The header follows its lines because total is known only now; zje thus equals the
            // sum of the lines' je.
            fy.text(1, djh).text(2, dayText).text(3, name).text(4, studentId(s)).text(5, kind).num(6, total)
                .text(7, Operators[op]).run();
        }
    }

    Bulk qc(h, "insert into x_qcjeb(sfzh,xm,qcje,sfbk) values(?1,?2,?3,?4)");
    for (int i = 0; i < OpeningBalances; ++i) {
        // i = 19,999 gives student 99,995, so the balances are spread over all students.
        const int s = i * (Students / OpeningBalances);
        qc.text(1, studentId(s)).text(2, QByteArray("学员") + QByteArray::number(s))
            .num(3, 500 + rng.bounded(10) * 100).text(4, Kinds[i % 3]).run();
    }

    // today's receipts of the operator the bench logs in as
    for (int k = 1; k <= 400; ++k) {
        // Serials 001 to 400 under today's date. The saves in main start at 501, above them.
        const QByteArray djh = "CW" + today.toString(QStringLiteral("yyMMdd")).toUtf8() + "007"
                             + QByteArray::number(k).rightJustified(3, '0');
        // Only headers are written here, which is why main adds 400 to the receipts it prints but
        // nothing to the lines.
        fy.text(1, djh).text(2, today.toString(QStringLiteral("yyyy-MM-dd")).toUtf8()).text(3, "学员1")
            .text(4, studentId(1)).text(5, "否").num(6, 100).text(7, "007").run();
    }
    t.commit();
}

// Arrears entries of 30,000 customers and two repayments of each entry.
constexpr int ArrearsEntries = 100000;
constexpr int Customers = 30000;

// Keeps entries and repayments in agreement: an entry of 1000 is stored with 500 repaid and 500
// open, and its two repayments are 250 each. Name, phone and id all derive from who, so the
// entries of one customer carry the same three values.
void fillArrears(db::Connection &c, const QDate &today)
{
    QRandomGenerator rng(99);
    db::Transaction t(c);
    Bulk qk(c.handle(), "insert into x_khqkmxb(zddh,sddh,khmc,lxdh,sfzh,zy,qkje,yghrq,djrq,czy,yhkje,whkje) "
                        "values(?1,'',?2,?3,?4,'学费',?5,?6,?6,'007',?7,?8)");
    Bulk hk(c.handle(), "insert into x_hkb(zddh,sddh,qkdh,zy,hkje,djrq,czy,lxdh,khmc,sfzh) "
                        "values(?1,'',?2,'还款',?3,?4,'007',?5,?6,?7)");
    for (int i = 0; i < ArrearsEntries; ++i) {
        const int who = int(rng.bounded(Customers));
        const QByteArray name = QByteArray("客户") + QByteArray::number(who);
        const QByteArray phone = QByteArray("139") + QByteArray::number(10000000 + who);
        const QByteArray no = QByteArray("QK") + QByteArray::number(i).rightJustified(11, '0');
        const QByteArray day = today.addDays(-qint64(rng.bounded(Days))).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        const double owed = 500 + rng.bounded(20) * 100;
        // Parameter 6 fills both yghrq and djrq.
        qk.text(1, no).text(2, name).text(3, phone).text(4, studentId(who)).num(5, owed).text(6, day)
            .num(7, owed / 2).num(8, owed / 2).run();
        for (int r = 0; r < 2; ++r)
            hk.text(1, QByteArray("HK") + QByteArray::number(i * 2 + r).rightJustified(11, '0')).text(2, no)
                .num(3, owed / 4).text(4, day).text(5, phone).text(6, name).text(7, studentId(who)).run();
    }
    t.commit();
}

// Returns the middle of the sorted times; with 50 runs that is ms[25], the upper of the two middle
// ones. runs must be at least 1, or there is no element to return. f is called once more than
// runs, which matters when it changes state, such as a random generator.
double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    f(); // warm the page cache like a window that has run once
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Returns SQLite's plan for a statement as one line, its steps joined by semicolons. Main passes
// one set of parameters for several statements, so params may hold names that sql does not use.
QString plan(db::Connection &c, const QString &sql, const QVariantHash &params)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("explain query plan ") + sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QStringList steps;
    for (q.first(); !q.eof(); q.next())
        steps << q.text(QStringLiteral("detail"));
    return steps.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max lifts that to 1, so the medians have at
    // least one sample.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    // Set before the database is created or opened; a value from the caller's environment is kept.
    if (qEnvironmentVariableIsEmpty("DEVADURUDU_PBKDF2_ITERATIONS"))
        qputenv("DEVADURUDU_PBKDF2_ITERATIONS", "1000");

    // Declared before house, so the folder is removed only after house is destroyed.
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("BENCH_DIR");
    // A BENCH_DIR without the database file is not reused: it is filled now and stays for the next
    // run.
    const bool reuse = !keep.isEmpty() && QFileInfo::exists(keep + "/dat/redazaz.mdb");
    AppPaths::setProgramDir(keep.isEmpty() ? dir.path() : keep);
    QDir(AppPaths::programDir()).mkpath(QStringLiteral("dat"));
    const QString err = reuse ? QString() : Schema::initDatabase(AppPaths::databaseFile(), DatabaseKey::password());
    if (!err.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    Tdbhouse house;
    // Needed before the sums and the receipt list, which use the queries of dbhouse.
    dbhouse = &house;
    house.openConnection();
    db::Connection &c = house.adoacccon;
    // Taken once, so the rows and ranges built in main agree even if the run passes midnight.
    const QDate today = QDate::currentDate();

    QElapsedTimer setup;
    setup.start();
    if (!reuse) {
        fill(c, today);
        // the students were written without their name keys: an open writes them
        Schema::upgrade(c);
    }
    if (!reuse)
        printf("filled %d students, %d receipts, %d lines, %d opening balances in %.1f s (%.0f MB)\n", Students,
           Receipts + 400, Receipts * LinesPerReceipt, OpeningBalances, setup.elapsed() / 1000.0,
           QFileInfo(AppPaths::databaseFile()).size() / 1e6);

    {
        db::Query n(&c);
        n.setSql(QStringLiteral("select count(*) as n from x_khqkmxb"));
        n.open();
        // Tested apart from reuse, so a kept database without arrears entries still gets them.
        if (n.integer(QStringLiteral("n")) == 0) {
            QElapsedTimer a;
            a.start();
            fillArrears(c, today);
            printf("filled %d arrears entries, %d repayments in %.1f s\n", ArrearsEntries, ArrearsEntries * 2,
                   a.elapsed() / 1000.0);
        }
    }

    // The same code as in fill's 400 receipts of today and in the numbers saved below.
    CurrentOperatorId = QStringLiteral("007");
    QString feeNo;
    const double tFeeNo = medianMs(runs, [&] { feeNo = NewFeeNo(); });

    // a student's totals: receipts and opening balances of each fee kind
    const QString sumFy = QStringLiteral("select sum(zje) as expr1001 from jx_fyb where sfzh=:sfzh and sfbk=:sfbk");
    const QString sumQc = QStringLiteral("select sum(qcje) as expr1001 from x_qcjeb where sfzh=:sfzh and sfbk=:sfbk");
    // The save loop draws from this generator too, so the students it picks depend on the number
    // of runs before it.
    QRandomGenerator pick(7);
    double grand = 0;
    const double tSums = medianMs(runs, [&] {
        // Picks only students that have an opening balance: a draw of 7 gives student 35.
        const QString sfzh = QString::fromLatin1(studentId(int(pick.bounded(OpeningBalances)) * (Students / OpeningBalances)));
        for (const char *kind : Kinds)
            for (const QString &sql : {sumFy, sumQc}) {
                // One shared query serves all six statements, so the time includes setting the
                // text and parameters anew for each.
                db::Query &q = dbhouse->qsum;
                q.close();
                q.clearSql();
                q.addSql(sql);
                q.setParam(QStringLiteral("sfzh"), sfzh);
                q.setParam(QStringLiteral("sfbk"), QString::fromUtf8(kind));
                q.open();
                grand += q.number(QStringLiteral("expr1001"));
                q.close();
            }
    });

    // the receipt list as the main menu opens it
    db::Query count(&c);
    // Counted once, outside the timing, for the result line. After a fresh fill it gives 360 * 274
    // + 174 + 400 = 99,214.
    count.setSql(QStringLiteral("select count(*) as expr1001 from jx_fyb where djrq>= :rq0 and djrq<= :rq1"));
    count.setParam(QStringLiteral("rq0"), today.addDays(-360));
    count.setParam(QStringLiteral("rq1"), today);
    count.open();
    const QString rangeRows = count.text(QStringLiteral("expr1001"));
    count.close();
    QueryModel model(&dbhouse->qfycx);
    int firstScreen = 0;
    const double tList = medianMs(runs, [&] {
        // The list is prepared again in every run, before the model refreshes, so both steps are
        // in the time.
        PrepareReceiptList(today);
        model.refresh();
        firstScreen = model.rowCount();
    });

    // a receipt save of six lines: student check, replace check, header, lines,
    // catalogue rows and the totals recompute, committed
    ReceiptService receipts(house);
    // Raised before the first save, which therefore gets 501. The number is not padded, so it must
    // keep three digits.
    int saveSerial = 500;
    bool replace = false;
    std::vector<double> saves;
    for (int i = 0; i <= runs; ++i) {
        ReceiptForm f;
        // Pass 0 saves 501 as new, pass 1 replaces 501 and pass 2 saves 502 as new.
        f.date = today.toString(QStringLiteral("yyyy-MM-dd"));
        // every other save replaces the receipt saved before it
        const SaveMode mode = replace ? SaveMode::Modify : SaveMode::New;
        if (!replace)
            ++saveSerial;
        f.number = QStringLiteral("CW") + today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("007") +
                   QString::number(saveSerial);
        replace = !replace;
        // Drawn on each pass, so a replacing save usually moves the receipt to another student.
        const int s = int(pick.bounded(Students));
        f.name = QStringLiteral("学员") + QString::number(s);
        f.idNumber = QString::fromLatin1(studentId(s));
        f.licenceClass = QStringLiteral("C1");
        f.feeKind = QString::fromUtf8(Kinds[i % 3]);
        f.drawer = QStringLiteral("007");
        // Six lines with quantity 1 and prices from 50 to 175, together 675.
        for (int l = 0; l < 6; ++l)
            f.lines[l] = {QStringLiteral("费用") + QString::number(l + 1), QStringLiteral("次"), QStringLiteral("1"),
                          QString::number(50 + l * 25), QString(), QString()};
        // Done before the clock starts, so the time covers only the save itself.
        ReceiptMath::lineArithmetic(f);
        QElapsedTimer t;
        t.start();
        const ReceiptService::SaveResult r = receipts.save(f, mode);
        const double ms = t.nsecsElapsed() / 1e6;
        // A refused save ends the bench, since its short time would spoil the median.
        if (r.problem) {
            fprintf(stderr, "receipt save refused: %s\n", qPrintable(r.problem->message));
            return 1;
        }
        // The timed passes begin with a replacing save: 50 runs hold 25 of each mode.
        if (i > 0) // the first one warms the cache
            saves.push_back(ms);
    }
    std::sort(saves.begin(), saves.end());
    const double tSave = saves[saves.size() / 2];
    const double tSaveMax = saves.back();

    // The handle of the connection house uses, so both sides of a comparison see the same data and
    // page cache.
    sqlite3 *raw = c.handle();
    const QVariantHash range{{QStringLiteral("rq0"), today.addDays(-360)}, {QStringLiteral("rq1"), today}};
    const QString listSql = ReceiptListSql(QStringLiteral(" and %1>= :rq0  and %1<= :rq1 "));
    const double rList = BenchRaw::medianMs(runs, [&] { BenchRaw::run(raw, listSql, range, 64); });
    const QString sortedSql = QStringLiteral("select * from jx_fyb where djrq>= :rq0 and djrq<= :rq1 order by djh");
    const double rSorted = BenchRaw::medianMs(std::min(runs, 10), [&] { BenchRaw::run(raw, sortedSql, range, 64); });

    // arrears statistics over every entry (no name, no dates)
    ArrearsService arrears(house);
    ArrearsTotals arrearsTotals;
    // Each run goes through all 100,000 entries, so five are the limit here.
    const int arrearsRuns = std::min(runs, 5);
    const double tArrears = BenchRaw::medianMs(arrearsRuns, [&] { arrearsTotals = arrears.runStatistics(QString(), QString(), QString(), [](int, int) {}); });
    // the same work through the engine alone: the groups, one insert each, committed
    const QString groupSql = ArrearsService::statisticsSql(false, false);
    const double rArrears = BenchRaw::medianMs(arrearsRuns, [&] {
        // Empties the table inside the transaction, so each run writes the full list again and
        // commits once.
        sqlite3_exec(raw, "begin; delete from x_khqkb", nullptr, nullptr, nullptr);
        sqlite3_stmt *g = nullptr, *ins = nullptr;
        const QByteArray groupText = groupSql.toUtf8();
        sqlite3_prepare_v2(raw, groupText.constData(), -1, &g, nullptr);
        sqlite3_prepare_v2(raw, "insert into x_khqkb(khmc,lxdh,yqkje,sfzh) values(?1,?2,?3,?4)", -1, &ins, nullptr);
        BenchRaw::bind(g, {{QStringLiteral("khmc"), QStringLiteral("%")}});
        while (sqlite3_step(g) == SQLITE_ROW) {
            // SQLite refuses to bind to a statement that has been stepped and not reset. On the
            // first row the reset does nothing.
            sqlite3_reset(ins);
            sqlite3_bind_value(ins, 1, sqlite3_column_value(g, 0));
            sqlite3_bind_value(ins, 2, sqlite3_column_value(g, 1));
            // yqkje is the difference of group columns 3 and 4. The insert names sfzh last, so
            // column 2 goes to parameter 4.
            sqlite3_bind_double(ins, 3, sqlite3_column_double(g, 3) - sqlite3_column_double(g, 4));
            sqlite3_bind_value(ins, 4, sqlite3_column_value(g, 2));
            sqlite3_step(ins);
        }
        sqlite3_finalize(g);
        sqlite3_finalize(ins);
        sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
    });

    BenchRaw::header();
    BenchRaw::row("receipt hub first screen, last 360 days", tList, rList, 20);
    printf("  (the sorted statement of the list itself: %.1f ms to its first screen)\n", rSorted);
    BenchRaw::row("arrears statistics, all entries", tArrears, rArrears, 1000);
    printf("  (%d customers listed, total owed %.2f)\n", arrearsTotals.rows, arrearsTotals.total);

    // Judges the unrounded time, so 4.9998 prints as 5.000 with yes. The verdict is only printed
    // and does not change the exit code.
    auto verdict = [](double ms) { return ms < 5 ? "yes" : "NO"; };
    printf("\n%-44s %10s  %-6s %s\n", "look-up (median of runs)", "ms", "<5 ms", "result");
    printf("%-44s %10.3f  %-6s %s\n", "NewFeeNo", tFeeNo, verdict(tFeeNo), qPrintable(feeNo));
    printf("%-44s %10.3f  %-6s %s\n", "student sums, 3 kinds x (jx_fyb + x_qcjeb)", tSums, verdict(tSums),
           "6 statements");
    printf("%-44s %10.3f  %-6s %d rows on the first screen of %s in the range\n",
           "receipt list, last 360 days, order by djh", tList, verdict(tList), firstScreen,
           qPrintable(rangeRows));
    printf("\n%-44s %10s  %-6s %s\n", "save (median of runs)", "ms", "<20 ms", "slowest");
    printf("%-44s %10.3f  %-6s %.3f ms\n", "receipt save, 6 lines, totals, commit", tSave, tSave < 20 ? "yes" : "NO",
           tSaveMax);
    printf("(%d runs each)\n", runs);

    // Eleven characters are CW, six date digits and the three of the operator code; with the
    // percent sign they match one operator's receipts of one day.
    const QVariantHash p{{QStringLiteral("djh"), feeNo.left(11) + QLatin1Char('%')},
                         {QStringLiteral("sfzh"), QString::fromLatin1(studentId(0))},
                         {QStringLiteral("sfbk"), QStringLiteral("否")},
                         {QStringLiteral("rq0"), today.addDays(-360)},
                         {QStringLiteral("rq1"), today}};
    printf("\nquery plans\n");
    printf("  NewFeeNo:  %s\n",
           qPrintable(plan(c, QStringLiteral("select max(djh) as expr1000 from jx_fyb where djh like :djh"), p)));
    printf("  sum fyb:   %s\n", qPrintable(plan(c, sumFy, p)));
    printf("  sum qcjeb: %s\n", qPrintable(plan(c, sumQc, p)));
    printf("  list:      %s\n", qPrintable(plan(c, listSql, p)));
    printf("  arrears:   %s\n", qPrintable(plan(c, groupSql, {{QStringLiteral("khmc"), QStringLiteral("%")}})));
    return grand < 0; // keeps the sums from being optimised away
}
