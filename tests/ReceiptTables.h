/*
 * Builds the student register and the receipt tables in a test database, then their indexes. The
 * register's columns are collected in three lists by type, partly from fixed names and partly
 * generated per subject and resit slot, and joined into one statement; the other tables are
 * written out in full. Each statement is conditional on the name not existing, so the function can
 * be called repeatedly and leaves existing rows alone.
 */
#pragma once
// The tables the receipt uses, for databases made before they were part of
// the shipped schema; a no-op where they exist.

#include "TestSupport.h"

#include <QStringList>

inline void ensureReceiptTables(TempProgram &p)
{
    // The list a name stands in decides its column type below. These become text compared without
    // regard to ASCII case, including jszcbrq, which is not among the datetime columns.
    QStringList studentCols = {"xyxm", "pyzjh", "xb", "sfzh", "csrq", "jtaddr", "lxdh", "gddh", "yzbm", "dabh", "bkcx",
                               "bjmc", "jlxm", "jlcph", "jlxm3", "cphm3", "ksxh2", "ksxh3", "sfwd", "bzsm", "km1pxcjf",
                               "km2pxcjf", "km3pxcjf", "jszcbrq", "sflq", "lqr", "sftx", "czy", "sffk", "sylx", "xxmc",
                               "nj", "bj", "tjr", "sfmq"};
    QStringList dateCols = {"bmrq", "km1slrq", "km1jnzrq", "km1pbrq", "km1pxrq", "km2pxrq", "km3pxrq", "km1hgsj",
                            "km2hgsj", "km3hgsj", "km4hgsj"};
    QStringList numberCols = {"xfje", "yfkje", "qkje", "bkje", "qtje", "tjje"};
    for (int k = 1; k <= 4; ++k) {
        studentCols << QStringLiteral("km%1yyksjgf").arg(k);
        dateCols << QStringLiteral("km%1yyksrq").arg(k);
        // Subjects 1 and 4 get two resit slots, subjects 2 and 3 get four, twelve in all. Each
        // slot adds four columns: k = 2 and n = 3 give km2bkksrq3, km2bkksjgf3, km2bkyy3 and
        // km2bkje3.
        int slots = (k == 1 || k == 4) ? 2 : 4;
        for (int n = 1; n <= slots; ++n) {
            dateCols << QStringLiteral("km%1bkksrq%2").arg(k).arg(n);
            studentCols << QStringLiteral("km%1bkksjgf%2").arg(k).arg(n) << QStringLiteral("km%1bkyy%2").arg(k).arg(n);
            numberCols << QStringLiteral("km%1bkje%2").arg(k).arg(n);
        }
    }
    // The columns are grouped by type, text first, then dates, then amounts, and not by subject.
    // An insert should therefore name its columns and not rely on their position.
    QStringList defs;
    for (const QString &c : studentCols)
        defs << c + QStringLiteral(" text collate nocase");
    for (const QString &c : dateCols)
        defs << c + QStringLiteral(" datetime");
    for (const QString &c : numberCols)
        defs << c + QStringLiteral(" double");
    // An existing xjx_xyb is kept as it is: columns it lacks are not added, so a name added to the
    // lists above reaches newly created tables only.
    p.exec(QStringLiteral("create table if not exists xjx_xyb (iid integer primary key autoincrement, %1)")
               .arg(defs.join(QLatin1Char(','))));
    // Order matters: an index can only be created once its table exists, so the indexes stand
    // last. The one on xjx_xyb relies on the statement above this array. Existing tables must
    // already have the indexed columns, such as sfzh and sfbk in jx_fyb, or creating a missing
    // index fails.
    const char *tables[] = {
        "create table if not exists jx_fyb (iid integer primary key autoincrement, djh text collate nocase, djrq datetime,"
        " sqr text collate nocase, sfzh text collate nocase, lxdh text collate nocase, bkcx text collate nocase,"
        " sfbk text collate nocase, zje double, jsr text collate nocase, fylx text collate nocase, fybz text collate nocase,"
        " sfzf text collate nocase, je double, pxfy double, ksfy double, bkfy double, yzfwf double, zlf double,"
        " hpxfy double, zxfy double, zwfy double, qtfy double, bz text collate nocase, bzsm text collate nocase)",
        "create table if not exists jx_fymxb (iid integer primary key autoincrement, djh text collate nocase,"
        " xyxm text collate nocase, sfzh text collate nocase, lxdh text collate nocase, cx text collate nocase,"
        " mc text collate nocase, dw text collate nocase, sl double, dj double, je double, drq datetime,"
        " bz text collate nocase, czy text collate nocase, sfzf text collate nocase)",
        "create table if not exists jx_fymcb (iid integer primary key autoincrement, mc text collate nocase,"
        " pyzjh text collate nocase, dw text collate nocase, dj double)",
        "create table if not exists x_qcjeb (iid integer primary key autoincrement, sfzh text collate nocase,"
        " xm text collate nocase, qcje double, sfbk text collate nocase)",
        "create table if not exists jx_bjb (iid integer primary key autoincrement, bjmc text collate nocase, dj double)",
        "create table if not exists tb_khb (iid integer primary key autoincrement, djh text collate nocase,"
        " jkdw text collate nocase, drq text collate nocase, skfs text collate nocase, kj text collate nocase,"
        " zdr text collate nocase, zje text collate nocase, zjedx text collate nocase, bt text collate nocase,"
        " welc text collate nocase, cx text collate nocase, lxdh text collate nocase)",
        "create table if not exists tb_mxb (iid integer primary key autoincrement, djh text collate nocase,"
        " dwmc text collate nocase, gg text collate nocase, dw text collate nocase, sl text collate nocase,"
        " dj text collate nocase, je text collate nocase, bzsm text collate nocase, f1 text, j1 text, y1 text,"
        " s1 text, b1 text, q1 text, w1 text, sw1 text)",
        "create index if not exists jx_fyb_djh on jx_fyb(djh)",
        "create index if not exists jx_fyb_sfzh on jx_fyb(sfzh, sfbk)",
        "create index if not exists jx_fymxb_djh on jx_fymxb(djh)",
        "create index if not exists jx_fymcb_mc on jx_fymcb(mc)",
        "create index if not exists x_qcjeb_sfzh on x_qcjeb(sfzh)",
        "create index if not exists xjx_xyb_sfzh on xjx_xyb(sfzh)",
    };
    // Each array entry is a single statement and is executed on its own, in array order.
    for (const char *sql : tables)
        p.exec(QString::fromLatin1(sql));
}
