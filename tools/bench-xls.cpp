// Times the .xls export of 65,535 records of 20 columns: once straight
// through the record writer, once from a query the way a grid export runs,
// and once more with a character GBK lacks in every text (each such cell
// counted for the operator's report).
// Usage: bench-xls [output.xls]   (the file is kept when a name is given)

#include "core/Database.h"
#include "core/helpers/GridExport.h"
#include "core/helpers/XlsWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

// Fills a raw sheet cell by cell with the XlsWrite calls, then builds a keyed database in the same
// temporary folder and hands queries on it to WriteQueryToXls. The raw part and the table share
// one column pattern of four kinds, so their times can be compared. The three exports write to the
// same path in turn, so a kept file holds the last one, with the lacking character.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("bench.xls"));
    const int rows = XlsMaxRecords;
    const int cols = 20;

    QElapsedTimer t;
    t.start();
    QFile *h = XlsBegin(dir.filePath(QStringLiteral("raw.xls")));
    if (!h)
        return 1;
    for (int c = 0; c < cols; ++c)
        XlsWriteLabel(h, 0, c, QStringLiteral("列%1").arg(c));
    // Row 0 holds the headings, so records run from 1 to 65,535 and fill the 65,536 rows an .xls
    // sheet can have.
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Column 5 gives 5 % 4 = 1, a number: in row 4 it holds 4 * 1.25 = 5.
            switch (c % 4) {
            case 0: XlsWriteLabel(h, r, c, QStringLiteral("学员%1").arg(r)); break;
            case 1: XlsWriteNumber(h, r, c, r * 1.25); break;
            case 2: XlsWriteInteger(h, r, c, r); break;
            default: XlsWriteLabel(h, r, c, QStringLiteral("2024-03-05")); break;
            }
        }
    }
    XlsEnd(h);
    std::printf("writer only:   %d rows x %d columns in %lld ms\n", rows, cols, static_cast<long long>(t.elapsed()));

    db::Connection c;
    c.open(dir.filePath(QStringLiteral("b.mdb")), QStringLiteral("bench-key"), true);
    QString create = QStringLiteral("create table t (");
    QString select = QStringLiteral("select ");
    // types and exprs are paired by index and must keep the same order: the insert names no
    // columns, so values land by position.
    const char *types[] = {"text", "double", "integer", "datetime"};
    const char *exprs[] = {"'学员' || x", "x * 1.25", "x", "'2024-03-05'"};
    QVector<ExportColumn> columns;
    for (int i = 0; i < cols; ++i) {
        create += QStringLiteral("%1f%2 %3").arg(i ? "," : "").arg(i).arg(QLatin1String(types[i % 4]));
        select += QStringLiteral("%1%2").arg(i ? "," : "").arg(QString::fromUtf8(exprs[i % 4]));
        columns.append({i, i, QStringLiteral("列%1").arg(i)});
    }
    c.exec(create + QStringLiteral(")"));
    {
        db::Transaction tx(c);
        db::Query ins(&c);
        // The recursive query counts x from 1 up to n, so one statement makes all the rows.
        ins.setSql(QStringLiteral("insert into t ") + QStringLiteral("with recursive k(x) as (select 1 union all "
                   "select x+1 from k where x < :n) ") + select + QStringLiteral(" from k"));
        ins.setParam(QStringLiteral("n"), rows);
        ins.execSql();
        tx.commit();
    }
    db::Query q(&c);
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    // Restarted after open, so opening the query is not in the time.
    t.restart();
    XlsExportResult r = WriteQueryToXls(out, q, columns);
    std::printf("grid export:   %d rows x %d columns in %lld ms (%s, %lld bytes), reading the query included\n",
                r.records, cols, static_cast<long long>(t.elapsed()), r.ok ? "ok" : qPrintable(r.error),
                static_cast<long long>(QFile(out).size()));
    t.restart();
    r = WriteQueryToXls(out, q, columns);
    std::printf("again, rows already read: %lld ms, %d cells changed\n", static_cast<long long>(t.elapsed()),
                r.changed.count);

    QString lacking = QStringLiteral("select ");
    // Columns 0, 4, 8, 12 and 16 get the extra character: 5 * 65,535 = 327,675 cells. One arg call
    // fills both %1, so each column keeps its name.
    for (int i = 0; i < cols; ++i)
        lacking += QLatin1String(i ? "," : "") + QString::fromUtf8(i % 4 ? "" : "'𠮷' || ")
                   + QStringLiteral("f%1 as f%1").arg(i);
    db::Query q2(&c);
    q2.setSql(lacking + QStringLiteral(" from t"));
    q2.open();
    // Called before the clock restarts; its result is not used.
    q2.recordCount();
    t.restart();
    const XlsExportResult lacked = WriteQueryToXls(out, q2, columns);
    std::printf("every text lacking in GBK, rows already read: %lld ms, %d cells changed\n",
                static_cast<long long>(t.elapsed()), lacked.changed.count);
    return r.ok && lacked.ok ? 0 : 1;
}
