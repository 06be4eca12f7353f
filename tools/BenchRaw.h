/*
 * Runs SQL text straight on an open sqlite3 handle and times callables, so that two costs can be
 * set side by side. run prepares a statement, lets bind fill it, steps it and finalizes it before
 * returning, so no statement outlives a call. medianMs collects samples and reduces them through
 * median; header is to be called before the first row so that its titles stand above the figures.
 */
#pragma once
// The physical cost of a statement: the same SQL text prepared, bound and
// stepped through the sqlite3 API alone, to print beside the program's figure.

#include <sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <QString>
#include <QVariantHash>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace BenchRaw {

inline void bind(sqlite3_stmt *st, const QVariantHash &params)
{
    // Keys come without the colon: sfzh fills :sfzh. A key the statement does not name gets index
    // 0 and is skipped.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const int i = sqlite3_bind_parameter_index(st, (":" + it.key()).toUtf8().constData());
        if (i <= 0)
            continue;
        const QVariant &v = it.value();
        if (v.isNull()) {
            sqlite3_bind_null(st, i);
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(st, i, v.toLongLong());
        } else {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since t dies at the end of this
            // branch.
            const QByteArray t = v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8()
                                                                : v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT);
        }
    }
}

// Prepares, binds and steps up to rows rows (-1: all), reading every column.
inline int run(sqlite3 *db, const QString &sql, const QVariantHash &params = {}, int rows = -1)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "raw: %s\n  %s\n", sqlite3_errmsg(db), text.constData());
        sqlite3_finalize(st);
        return -1;
    }
    bind(st, params);
    int n = 0;
    // The limit is tested before stepping, so no row beyond it is fetched.
    while ((rows < 0 || n < rows) && sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sqlite3_column_text(st, c);
        ++n;
    }
    sqlite3_finalize(st);
    return n;
}

inline double median(std::vector<double> v)
{
    // An even count yields the upper middle: 1, 2, 3, 4 gives 3.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median of runs timed calls after one that warms the page cache.
inline double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> ms;
    f();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

inline void header()
{
    std::printf("\n%-52s %10s %10s %7s %8s\n", "step (median)", "program", "raw sql", "ratio", "goal");
}

inline void row(const char *step, double program, double raw, double goal)
{
    std::printf("%-52s %8.1f ms %7.1f ms %6.1fx %5.0f ms %s\n", step, program, raw, raw > 0 ? program / raw : 0.0, goal,
                program < goal ? "met" : "NOT MET");
}

} // namespace BenchRaw
