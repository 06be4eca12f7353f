// Times the student register list over 100,000 students: opening the window
// until its first screen is painted, and a criterion query until its rows are
// on screen. Usage: bench-register [students]

#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/DbGrid.h"
#include "core/QueryModel.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "students/RegisterQuery.h"
#include "students/StudentEditorOpeners.h"
#include "students/StudentEditorState.h"
#include "students/TFormxycscx.h"
#include "students/TFormxyzlx.h"
#include "students/TFormxzxyqk.h"
#include "tools/BenchRaw.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Writes all the students in one transaction, so that the inserts share a single commit. The fixed
// seed repeats the same random numbers from run to run, while the dates move with the current day.
static void fill(db::Connection &c, int students)
{
    static const QString family = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英");
    static const char *const classes[] = {"C1", "C2", "B2", "A1", "增C1"};
    QRandomGenerator rng(7);
    const QDate today = QDate::currentDate();
    db::Transaction tx(c);
    db::Query q(&c);
    q.setSql(QStringLiteral("insert into xjx_xyb(xyxm,pyzjh,xb,sfzh,bkcx,bmrq,xfje,jlxm,sfwd,km1yyksrq,km1yyksjgf,"
                            "km1bkksjgf1,km1bkksjgf2,km2yyksrq,km2yyksjgf,km2bkksrq1,km2bkksjgf1,km2bkksjgf2,"
                            "km2bkksjgf3,km2bkksjgf4,km3yyksjgf,jszcbrq,sflq,lxdh,bzsm) values(:xyxm,:pyzjh,:xb,"
                            ":sfzh,:bkcx,:bmrq,:xfje,:jlxm,:sfwd,:d1,:r1,:r11,:r12,:d2,:r2,:d21,:r21,:r22,:r23,:r24,"
                            ":r3,:jszcbrq,:sflq,:lxdh,:bzsm)"));
    auto result = [&rng] {
        const int r = int(rng.bounded(3));
        return r == 0 ? QStringLiteral("是") : r == 1 ? QStringLiteral("否") : QString();
    };
    // Values taken from i modulo a number are spread evenly but tied to each other: a student with
    // i % 5 == 0 has class C1, 2024-01-01 in jszcbrq and 是 in sflq.
    for (int i = 0; i < students; ++i) {
        const QString name = QString(family.at(int(rng.bounded(family.size())))) + given.at(int(rng.bounded(given.size())))
                           + given.at(int(rng.bounded(given.size())));
        q.setParam(QStringLiteral("xyxm"), name);
        q.setParam(QStringLiteral("pyzjh"), QStringLiteral("x%1").arg(i % 977));
        q.setParam(QStringLiteral("xb"), i % 3 ? QStringLiteral("男") : QStringLiteral("女"));
        // Ten fixed digits and i padded to eight make 18 characters: student 7 gets
        // 110101199000000007. The modify section of main builds the same ids again, so the two
        // patterns must stay in step.
        q.setParam(QStringLiteral("sfzh"), QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')));
        q.setParam(QStringLiteral("bkcx"), QString::fromUtf8(classes[i % 5]));
        // Lies 0 to 1499 days back. The attempt counts in main cover 46 of these days, so about
        // 100,000 * 46 / 1500 = 3,067 students fall into their range.
        q.setParam(QStringLiteral("bmrq"), today.addDays(-int(rng.bounded(1500))));
        q.setParam(QStringLiteral("xfje"), 3000.0);
        q.setParam(QStringLiteral("jlxm"), QStringLiteral("教练%1").arg(i % 40));
        q.setParam(QStringLiteral("sfwd"), i % 4 ? QStringLiteral("否") : QStringLiteral("是"));
        q.setParam(QStringLiteral("d1"), today.addDays(-int(rng.bounded(900))));
        q.setParam(QStringLiteral("d2"), today.addDays(-int(rng.bounded(900))));
        q.setParam(QStringLiteral("d21"), today.addDays(-int(rng.bounded(900))));
        for (const char *r : {"r1", "r11", "r12", "r2", "r21", "r22", "r23", "r24", "r3"})
            q.setParam(QLatin1String(r), result());
        q.setParam(QStringLiteral("jszcbrq"), i % 5 ? QString() : QStringLiteral("2024-01-01"));
        q.setParam(QStringLiteral("sflq"), i % 5 ? QStringLiteral("否") : QStringLiteral("是"));
        q.setParam(QStringLiteral("lxdh"), QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')));
        q.setParam(QStringLiteral("bzsm"), QString());
        q.execSql();
    }
    tx.commit();
}

// Has SQLite explain st with the same parameters and prints one line for each step of the plan,
// led by what; the statement itself is not carried out.
static void printPlan(db::Connection &c, const RegisterQuery::Statement &st, const char *what)
{
    db::Query plan(&c);
    plan.setSql(QStringLiteral("explain query plan ") + st.sql());
    for (auto it = st.params.begin(); it != st.params.end(); ++it)
        plan.setParam(it.key(), it.value());
    plan.open();
    for (plan.first(); !plan.eof(); plan.next())
        std::printf("  %s plan: %s\n", what, qPrintable(plan.text(QStringLiteral("detail"))));
}

// v must hold at least one value. Of the seven window openings it returns element 3 after sorting,
// the fourth fastest.
static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Builds a throwaway database, fills it, then times the program's windows and queries, for the
// most part next to the same work done through BenchRaw. The sections share one database in order,
// so students added by the save section are there for those after it. The tables are printed at
// the end, and a missed goal does not change the exit code.
int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which loads the platform plugin. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that is not a number gives 0. The modify section needs at least 113 students for all of
    // its ids to exist.
    const int students = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    // Declared ahead of settings and house, so it is destroyed, and its files are removed, after
    // both of them.
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("dat"));
    const QString err = Schema::initDatabase(AppPaths::databaseFile(), DatabaseKey::password());
    if (!err.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(err));
        return 1;
    }
    TGlobal settings;
    GlobalSettings = &settings;
    Tdbhouse house;
    dbhouse = &house;
    house.openConnection();
    // Nobody sits at an offscreen window, so a message is written to stderr and answered with
    // true.
    Msg::setAnswerer([](const Msg::Shown &s) {
        std::fprintf(stderr, "message: %s\n", qPrintable(s.text));
        return true;
    });

    QElapsedTimer t;
    t.start();
    fill(house.adoacccon, students);
    std::printf("filled %d students in %lld ms, database file %.1f MB\n", students, t.elapsed(),
                QFileInfo(AppPaths::databaseFile()).size() / 1048576.0);
    // the rows were written without their name keys, as by another tool: the
    // next open writes them all; every open after it only checks them
    t.restart();
    // Timed as a single call without a warm-up, because the keys are missing only this once;
    // medianMs then calls upgrade four more times on rows that have them.
    Schema::upgrade(house.adoacccon);
    const double convertMs = t.nsecsElapsed() / 1e6;
    const double checkMs = BenchRaw::medianMs(3, [&] { Schema::upgrade(house.adoacccon); });

    {
        QElapsedTimer s;
        s.start();
        db::Query q(&house.adoacccon);
        const RegisterQuery::Statement st = RegisterQuery::defaultList();
        q.setSql(st.sql());
        for (auto it = st.params.begin(); it != st.params.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        std::printf("default list open: %.1f ms\n", s.nsecsElapsed() / 1e6);
        s.restart();
        const int n = RegisterQuery::count(house.adoacccon, st);
        std::printf("default list count: %.1f ms (%d rows)\n", s.nsecsElapsed() / 1e6, n);
        printPlan(house.adoacccon, st, "default list");
    }
    std::vector<double> open;
    for (int run = 0; run < 7; ++run) {
        // The time covers building and showing the window, a forced repaint and the pending
        // events, but not the delete. No opening is dropped as a warm-up; the first is one of the
        // seven samples.
        t.restart();
        auto *w = new TFormxyzlx;
        w->resize(1280, 800);
        w->show();
        w->grid()->viewport()->repaint();
        app.processEvents();
        open.push_back(t.nsecsElapsed() / 1e6);
        delete w;
    }
    // The program's own connection, so the raw runs see the same data through the same page cache.
    // It still belongs to house and is not closed here.
    sqlite3 *raw = house.adoacccon.handle();
    const int runs = 15;

    // the criterion 科目2未通过 with class C: its list to the first screen, and its count
    RegisterQuery::Statement crit;
    {
        QString error;
        RegisterQuery::criterionStatement(RegisterQuery::criterionIndex(QStringLiteral("科目2未通过")), QStringLiteral("C"),
                                          &crit, &error);
        int n = 0;
        // From here on crit is the statement toShow returned, and the list and count timings on
        // both sides use that one.
        crit = RegisterQuery::toShow(house.adoacccon, crit, &n);
    }
    const double tCritList = BenchRaw::medianMs(runs, [&] { RegisterQuery::open(house.qcxxyx, crit); });
    const double rCritList = BenchRaw::medianMs(runs, [&] { BenchRaw::run(raw, crit.sql(), crit.params, 64); });
    const double tCritCount = BenchRaw::medianMs(runs, [&] { RegisterQuery::count(house.adoacccon, crit); });
    const double rCritCount = BenchRaw::medianMs(runs, [&] { BenchRaw::run(raw, crit.countSql(), crit.params); });

    // a new student saved from the editor opened on the register list
    std::vector<double> saves, rawSaves;
    {
        auto *w = new TFormxyzlx;
        w->resize(1280, 800);
        w->show();
        app.processEvents();
        StudentEditMode = false;
        TFormxzxyqk editor;
        editor.setListGrid(w->grid());
        editor.bitiniClick();
        editor.setIdReadOnly(false);
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::gray);
        static const QString names[] = {QStringLiteral("张伟"), QStringLiteral("陈静"), QStringLiteral("王强"),
                                        QStringLiteral("刘洋")};
        // Pass 0 warms up and is left out of both vectors, which leaves 15 samples in each.
        for (int i = 0; i <= runs; ++i) {
            // Controls are looked up by object name, so renaming one in the form makes findChild
            // return null here.
            editor.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(names[i % 4] + QString::number(i));
            // The prefix differs from the one in fill, so no id is taken yet: pass 3 saves
            // 320102199000000003.
            const QString id = QStringLiteral("3201021990%1").arg(i, 8, 10, QLatin1Char('0'));
            editor.findChild<QLineEdit *>(QStringLiteral("Edit4"))->setText(id);
            editor.findChild<QLineEdit *>(QStringLiteral("Edit8"))->setText(QStringLiteral("3000"));
            editor.setPhoto(photo);
            // Started after the fields are filled, so that only the button's work and the repaint
            // are measured.
            t.restart();
            editor.findChild<QPushButton *>(QStringLiteral("BitBtn16"))->click();
            w->grid()->viewport()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            if (house.qcxxyx.text(QStringLiteral("sfzh")) != id)
                std::fprintf(stderr, "the list is not on the new student %s\n", qPrintable(id));
            if (i > 0)
                saves.push_back(ms);
            // the row's own write, committed, through the engine alone
            t.restart();
            // One transaction around both statements, so the time holds a single commit. The
            // suffix R gives the raw row an id apart from the student just saved; the delete finds
            // no row, as each pass has a new id.
            sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
            BenchRaw::run(raw, QStringLiteral("delete from xjx_xyb where sfzh = :sfzh"), {{QStringLiteral("sfzh"), id + "R"}});
            BenchRaw::run(raw, QStringLiteral("insert into xjx_xyb(xyxm,sfzh,bmrq,xfje,pyzjh) values(:xyxm,:sfzh,:bmrq,3000,'x')"),
                          {{QStringLiteral("xyxm"), names[i % 4]}, {QStringLiteral("sfzh"), id + "R"},
                           {QStringLiteral("bmrq"), QDate::currentDate()}});
            sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
            if (i > 0)
                rawSaves.push_back(t.nsecsElapsed() / 1e6);
        }
        delete w;
    }

    // after a modify the register list comes back to the student clicked:
    // students spread over the whole list, the default list reopened on each
    std::vector<double> modifies;
    {
        auto *w = new TFormxyzlx;
        w->resize(1280, 800);
        w->show();
        app.processEvents();
        db::Query &list = house.qcxxyx;
        QStringList ids;
        // Picks 16 students at even distances. With 100,000 students pass 0 gives number 7, pass 1
        // gives 100000 * 1 / 16 + 7 = 6257 and pass 15 gives 93757.
        for (int i = 0; i <= runs; ++i)
            ids << QStringLiteral("1101011990%1").arg(students * i / (runs + 1) + 7, 8, 10, QLatin1Char('0'));
        for (int i = 0; i <= runs; ++i) {
            t.restart();
            ReopenStudentListAt(ids[i], w->grid());
            w->grid()->viewport()->repaint();
            const double ms = t.nsecsElapsed() / 1e6;
            if (list.text(QStringLiteral("sfzh")) != ids[i])
                std::fprintf(stderr, "the list is not on the modified student %s\n", qPrintable(ids[i]));
            if (i > 0)
                modifies.push_back(ms);
        }
        delete w;
    }
    // The raw side reads the default list from its top and looks for no student, so the ratio in
    // the modify row also holds the cost of finding the place.
    const RegisterQuery::Statement plainList = RegisterQuery::defaultList();
    const double rPlainList = BenchRaw::medianMs(runs, [&] { BenchRaw::run(raw, plainList.sql(), plainList.params, 64); });

    // attempt counts of the students registered in about 45 days (some 3,000)
    std::vector<double> attempts;
    int attemptRows = 0;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 5; ++i) {
        auto *w = new TFormxycscx;
        w->resize(1280, 800);
        w->show();
        app.processEvents();
        // The dates are entered before the clock starts, so only the button's work counts; each of
        // the five samples gets a fresh window.
        w->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(today.addDays(-45).toString(QStringLiteral("yyyy-MM-dd")));
        w->findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
        t.restart();
        w->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        attempts.push_back(t.nsecsElapsed() / 1e6);
        delete w;
    }
    {
        db::Query n(&house.adoacccon);
        n.setSql(QStringLiteral("select count(*) as n from x_kscsb"));
        n.open();
        attemptRows = n.integer(QStringLiteral("n"));
    }
    // The pattern %% matches any text, so only the two dates narrow the rows. bind turns them into
    // yyyy-MM-dd text, the same form as typed into the window above.
    const QVariantHash attemptParams{{QStringLiteral("xyxm"), QStringLiteral("%%")}, {QStringLiteral("sfzh"), QStringLiteral("%%")},
                                     {QStringLiteral("rq0"), today.addDays(-45)}, {QStringLiteral("rq1"), today}};
    const double rAttempts = BenchRaw::medianMs(5, [&] {
        // Each pass empties and refills the table inside a transaction that is rolled back, so all
        // six passes start from the same rows, and those rows are still there afterwards.
        sqlite3_exec(raw, "begin; delete from x_kscsb", nullptr, nullptr, nullptr);
        sqlite3_stmt *s = nullptr, *ins = nullptr;
        sqlite3_prepare_v2(raw, "select * from xjx_xyb where (xyxm like :xyxm or sfzh like :sfzh)  and bmrq>= :rq0  and bmrq<= :rq1  "
                                "order by xyxm ", -1, &s, nullptr);
        // The four counts are constants: the raw side pays for reading students and writing rows,
        // not for working out attempts.
        sqlite3_prepare_v2(raw, "insert into x_kscsb(xyxm,sfzh,bkcx,bmrq,km1cs,km2cs,km3cs,km4cs) values(?1,?2,?3,?4,1,1,0,0)", -1,
                           &ins, nullptr);
        BenchRaw::bind(s, attemptParams);
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int k = 0; k < sqlite3_column_count(s); ++k)
                sqlite3_column_text(s, k);
            // A statement that has been stepped must be reset before it takes new values; on the
            // first row this does nothing.
            sqlite3_reset(ins);
            // Parameters count from 1 and columns from 0, so column 0 is passed over and columns 1
            // to 4 go in by position.
            for (int k = 1; k <= 4; ++k)
                sqlite3_bind_value(ins, k, sqlite3_column_value(s, k));
            sqlite3_step(ins);
        }
        sqlite3_finalize(s);
        sqlite3_finalize(ins);
        sqlite3_exec(raw, "rollback", nullptr, nullptr, nullptr);
    });

    // every register search through the window: the query button until the
    // rows and the count are on screen; raw: the count and the list's
    // statement up to its first screen, as the program runs them
    struct Search {
        const char *criterion;
        QString value;
    };
    const QString someDay = today.addDays(-100).toString(QStringLiteral("yyyy-MM-dd"));
    // 00012345 and 13800012345 are the id ending and phone of student 12345 in fill, so they need
    // at least 12,346 students. 教练7 belongs to one student in 40.
    QVector<Search> searches = {
        {"姓名或拼音助记符", QStringLiteral("王")},       {"姓名或拼音助记符", QStringLiteral("王伟芳")},
        {"姓名或拼音助记符", QString()},                 {"身份证号", QStringLiteral("00012345")},
        {"身份证号", QStringLiteral("1990")},            {"联系电话", QStringLiteral("13800012345")},
        {"教练车号", QStringLiteral("京A12345")},        {"教练姓名", QStringLiteral("教练7")},
        {"备注", QString()},                            {"学员退学", QString()}};
    // Takes these criteria from RegisterQuery itself, so a new one labelled 车型 or bound to a date
    // is timed without being added to the list above.
    for (int i = 0; i < RegisterQuery::criterionCount(); ++i) {
        const RegisterQuery::Criterion &c = RegisterQuery::criterion(i);
        if (QLatin1String(c.label) == QLatin1String("车型"))
            searches.append({c.text, QStringLiteral("C")});
        else if (c.bind == RegisterQuery::Bind::Date)
            searches.append({c.text, someDay});
    }
    searches.prepend(Search{"报考车型", QStringLiteral("C")});
    struct Figure {
        QString step;
        double program, raw;
        int rows;
    };
    QVector<Figure> figures;
    {
        auto *w = new TFormxyzlx;
        w->resize(1280, 800);
        w->show();
        app.processEvents();
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        auto *value = w->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *query = w->findChild<QPushButton *>(QStringLiteral("spSkinButton1"));
        for (const Search &s : std::as_const(searches)) {
            // The same index picks the combo item and the criterion for the raw side, so the combo
            // must list the criteria in RegisterQuery's order.
            const int item = RegisterQuery::criterionIndex(QString::fromUtf8(s.criterion));
            const double ms = BenchRaw::medianMs(7, [&] {
                combo->setCurrentIndex(item);
                value->setText(s.value);
                query->click();
                w->grid()->viewport()->repaint();
                app.processEvents();
            });
            RegisterQuery::Statement st;
            QString error;
            RegisterQuery::criterionStatement(item, s.value, &st, &error);
            int n = 0;
            const RegisterQuery::Statement shown = RegisterQuery::toShow(house.adoacccon, st, &n);
            const double rawMs = BenchRaw::medianMs(7, [&] {
                // Asks for one id more than ScreenRows. If no more than ScreenRows come back,
                // their number is already the total and the count is skipped; one too many means
                // the total is still unknown and the count has to run. With an empty ids text the
                // count always runs.
                const QString ids = st.idsSql(RegisterQuery::ScreenRows + 1);
                if (ids.isEmpty() || BenchRaw::run(raw, ids, st.params) > RegisterQuery::ScreenRows)
                    BenchRaw::run(raw, st.countSql(), st.params);
                BenchRaw::run(raw, shown.sql(), shown.params, QueryModel::ChunkSize);
            });
            figures.append({QString::fromUtf8(s.criterion) + QLatin1Char(' ') + (s.value.isEmpty() ? QStringLiteral("(空)") : s.value),
                            ms, rawMs, n});
            // The same 50 ms that decide between met and NOT MET in the table below; the plans are
            // printed ahead of the tables.
            if (ms >= 50) {
                printPlan(house.adoacccon, shown, "slow list");
                printPlan(house.adoacccon, RegisterQuery::Statement{st.countWhere.isEmpty() ? st.where : st.countWhere, {}, st.params, {}},
                          "slow count");
            }
        }
        delete w;
    }

    BenchRaw::header();
    BenchRaw::row("new student saved, list reopened on him", BenchRaw::median(saves), BenchRaw::median(rawSaves), 50);
    BenchRaw::row("student modified, list reopened on him", BenchRaw::median(modifies), rPlainList, 50);
    std::printf("  (raw: the list's own statement up to its first screen)\n");
    BenchRaw::row("criterion km2 not passed + class C: list", tCritList, rCritList, 50);
    BenchRaw::row("criterion km2 not passed + class C: count", tCritCount, rCritCount, 50);
    BenchRaw::row("attempt counts (TFormxycscx), 45 days", BenchRaw::median(attempts), rAttempts, 1000);
    std::printf("  (%d students counted)\n", attemptRows);
    std::printf("\nregister searches through the window (query button to rows and count on screen)\n");
    std::printf("%-40s %8s %10s %10s %7s\n", "criterion and value", "rows", "program", "raw sql", "ratio");
    for (const Figure &f : std::as_const(figures))
        std::printf("%-40s %8d %7.1f ms %7.1f ms %6.1fx %s\n", qPrintable(f.step), f.rows, f.program, f.raw,
                    f.raw > 0 ? f.program / f.raw : 0.0, f.program < 50 ? "met" : "NOT MET");
    std::printf("\nopen register list (first screen): median %.1f ms\n", median(open));
    std::printf("name keys written for %d students at open: %.0f ms; checked at every later open: %.0f ms\n", students,
                convertMs, checkMs);
    // Cleared while house and settings still exist, so the globals do not point at them once main
    // has returned.
    dbhouse = nullptr;
    GlobalSettings = nullptr;
    return 0;
}
