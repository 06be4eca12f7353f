/*
 * Sets up the database side of the student tests and supplies sample input. registerColumns is the
 * one definition of the register's layout, used both when createTables fills in missing tables and
 * when makeEarlierRegister replaces the register outright; registerColumnOrder reads back the
 * order a database really has. student and smallPhoto give a record and a picture that a test can
 * change before saving.
 */
#pragma once
// Tables and rows the student tests need. The tables are created only when the
// database does not have them yet, with the columns of the register layout.

#include "TestSupport.h"
#include "students/StudentRecord.h"

#include <QStringList>

namespace fixture {

// Returns the column list that goes between the brackets of a create table statement. The order of
// the appends is the order of the columns in the table, so moving a loop changes what
// registerColumnOrder reports for a table made from it.
inline QString registerColumns()
{
    // The 2 in text(2) is only declared: SQLite does not enforce it, so longer values are stored
    // whole.
    QStringList c = {"iid integer primary key autoincrement", "xyxm text collate nocase", "pyzjh text collate nocase",
                     "xb text collate nocase", "sfzh text collate nocase", "csrq text collate nocase",
                     "jtaddr text collate nocase", "lxdh text collate nocase", "gddh text collate nocase",
                     "yzbm text collate nocase", "dabh text collate nocase", "bkcx text collate nocase",
                     "bmrq datetime", "bjmc text collate nocase", "xfje double", "jlxm text collate nocase",
                     "jlcph text collate nocase", "jlxm3 text collate nocase", "cphm3 text collate nocase",
                     "ksxh2 text collate nocase", "ksxh3 text collate nocase", "sfwd text(2) collate nocase",
                     "bzsm text collate nocase", "km1slrq datetime", "km1jnzrq datetime", "km1pbrq datetime"};
    // Training columns exist for subjects 1 to 3 only, unlike the booking, resit and pass-date
    // columns, which run to 4.
    for (int k = 1; k <= 3; ++k)
        c << QStringLiteral("km%1pxrq datetime").arg(k) << QStringLiteral("km%1pxcjf text(2) collate nocase").arg(k);
    for (int k = 1; k <= 4; ++k)
        c << QStringLiteral("km%1yyksrq datetime").arg(k) << QStringLiteral("km%1yyksjgf text(2) collate nocase").arg(k);
    // Resit slots per subject, indexed by k - 1: subject 1 reads slots[0] = 2 and subject 2 reads
    // slots[1] = 4. The twelve slots add 48 columns, the four of one slot standing together.
    const int slots[] = {2, 4, 4, 2};
    for (int k = 1; k <= 4; ++k)
        for (int n = 1; n <= slots[k - 1]; ++n)
            c << QStringLiteral("km%1bkksrq%2 datetime").arg(k).arg(n)
              << QStringLiteral("km%1bkksjgf%2 text(2) collate nocase").arg(k).arg(n)
              << QStringLiteral("km%1bkyy%2 text collate nocase").arg(k).arg(n)
              << QStringLiteral("km%1bkje%2 double default 0").arg(k).arg(n);
    for (int k = 1; k <= 4; ++k)
        c << QStringLiteral("km%1hgsj datetime").arg(k);
    c << "jszcbrq text collate nocase" << "sflq text(2) collate nocase" << "lqr text collate nocase"
      << "yfkje double" << "qkje double" << "bkje double" << "qtje double" << "sftx text(2) collate nocase"
      << "czy text collate nocase" << "sffk text collate nocase" << "sylx text collate nocase"
      << "xxmc text collate nocase" << "nj text collate nocase" << "bj text collate nocase"
      << "tjr text collate nocase" << "sfmq text collate nocase" << "tjje double";
    return c.join(QLatin1Char(','));
}

// The register as an earlier version made it: its columns in another order,
// without the key column.
inline void makeEarlierRegister(TempProgram &p)
{
    // Dropping the table discards its rows and its indexes, so this has to run before a test adds
    // students, and the index is created anew below. The drop is unconditional and needs the table
    // to exist.
    p.exec(QStringLiteral("drop table xjx_xyb"));
    p.exec(QStringLiteral("create table xjx_xyb (%1)").arg(registerColumns()));
    p.exec(QStringLiteral("create index ix_xjx_xyb_sfzh on xjx_xyb(sfzh)"));
}

inline QStringList registerColumnOrder(TempProgram &p)
{
    db::Query info(&p.conn());
    info.setSql(QStringLiteral("pragma table_info(xjx_xyb)"));
    info.open();
    QStringList order;
    for (info.first(); !info.eof(); info.next())
        order << info.text(QStringLiteral("name"));
    return order;
}

// Existing tables are skipped whole, whatever columns they have, so calling this twice does no
// harm and an older layout stays in place.
inline void createTables(TempProgram &p)
{
    auto make = [&p](const QString &name, const QString &cols) {
        p.exec(QStringLiteral("create table if not exists %1 (%2)").arg(name, cols));
    };
    make("xjx_xyb", registerColumns());
    make("x_xpb", "sfzh text collate nocase, xp blob");
    make("xjx_bkyyb", "iid integer primary key autoincrement, bkyy text collate nocase");
    make("jx_bjb", "bjmc text collate nocase, dj double");
    make("jx_fymcb", "iid integer primary key autoincrement, mc text collate nocase, pyzjh text collate nocase, "
                     "dw text collate nocase, dj double");
    // Narrower than the jx_fyb in ReceiptTables.h, with seven columns. Whichever helper creates
    // the table first decides its layout, since both leave an existing one alone.
    make("jx_fyb", "iid integer primary key autoincrement, djh text collate nocase, djrq datetime, "
                   "sqr text collate nocase, sfzh text collate nocase, sfbk text collate nocase, zje double");
    make("x_qcjeb", "iid integer primary key autoincrement, sfzh text collate nocase, xm text collate nocase, "
                    "qcje double, sfbk text collate nocase");
    make("xjx_dyb", "xh integer, xyxm text, xb text, sfzh text, lxdh text, bkcx text, jlcph text, jlxm text, "
                    "sfwd text, km1slrq text, km1jnzrq text, km1pbrq text, km3yyksrq text, km3pxrq text, bzsm text");
    make("jx_jlb", "iid integer primary key autoincrement, jlbh text, Jlxm text collate nocase, pyzjh text, "
                   "cphm text collate nocase, lxdh text, Sfjl text");
}

// A small valid record: every required field filled.
inline StudentRecord::Values student(const QString &sfzh, const QString &name = QStringLiteral("张三"))
{
    // All values are set as text, the date and the amount too. Pass a different sfzh for each
    // student that has to be told apart by it.
    StudentRecord::Values v;
    v.set("xyxm", name);
    v.set("sfzh", sfzh);
    v.set("bmrq", "2024-03-07");
    v.set("xfje", "3000");
    v.set("xb", "男");
    v.set("bkcx", "C1");
    return v;
}

// A one-pixel red photo keeps the save from reading zhaop.bmp.
inline QImage smallPhoto(QColor colour = Qt::red)
{
    // A new QImage has undefined pixels until fill() runs. RGB32 carries no transparency, so the
    // alpha part of a given colour is lost.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

} // namespace fixture
