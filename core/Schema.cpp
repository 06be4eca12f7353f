#include "core/Schema.h"

#include "core/MenuDefinition.h"
#include "core/OperatorRights.h"
#include "core/PasswordHash.h"
#include "core/SqlText.h"
#include "core/StudentNameOrder.h"
#include "core/helpers/DurableFile.h"

#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace {

// Every table as one line of "column:kind" words. Kinds:
//   C counter   T text (T7: seven characters)   D date/time   N number
//   I integer   B blob   Y yes/no word ("是"/"否", a text)
// "=v" after the kind is the column default; "{1-4}" in a name repeats the
// column for each digit. Texts compare without regard to letter case.
struct TableDef {
    const char *name;
    const char *columns;
};

const TableDef Tables[] = {
    // students, exams, coaches, base data
    // The columns the register's criteria test come first: the engine reads a
    // column past the 63rd from the row even when an index holds it.
    {"xjx_xyb",
     "iid:C xyxm:T pyzjh:T xb:T sfzh:T bkcx:T bmrq:D lxdh:T jlcph:T jlxm:T jlxm3:T sfwd:Y bzsm:T "
     "km1slrq:D km1jnzrq:D km1pbrq:D km3pxrq:D km{1-3}pxcjf:Y km{1-4}yyksrq:D km{1-4}yyksjgf:Y "
     "@retakeDates @retakeResults sflq:Y sftx:Y jszcbrq:T pypx:B "
     "csrq:T jtaddr:T gddh:T yzbm:T dabh:T bjmc:T xfje:N cphm3:T ksxh2:T ksxh3:T km1pxrq:D km2pxrq:D "
     "@retakeReasons @retakeFees km{1-4}hgsj:D lqr:T yfkje:N qkje:N bkje:N qtje:N czy:T sffk:T "
     "sylx:T xxmc:T nj:T bj:T tjr:T sfmq:T tjje:N"},
    {"jx_xyb",
     "iid:C xybh:T xyxm:T pyzjh:T sfzh:T bmrq:D sfby:T dah:T jlxm:T Fwlb:T xxcx:T Sflqjz:Y Sfbz:N ssje:N "
     "tkje:N tkyy:T sftf:Y nl:T Xczt:T Jbr:T Ywlx:T Zsly:T Jsr:T Yjszh:T Ydah:T Jtaddr:T Hjaddr:T Zzzh:T "
     "Lxdh1:T Lxdh2:T Bz:T Xskh:T jdy:T cphm:T csrq:T yzbm:T email:T Hbjl:T Hjljl:T "
     "Tgscf:Y Zrzf:Y Zrwcf:Y Zpsmf:Y Dawzf:Y Scwbf:Y Sfjzjzp:Y Sfjsfzyj:Y Sfjsjjz:Y Sftsfz:Y sfscwb:Y "
     "Ykykf:Y ekykf:Y skykf:Y Ykxs:T Ekxs:T skxs:T ykxsjd:T ekxsjd:T ekxsjd2:T skxsjd:T "
     "Ykkscj:T Ykksrq:D ekkscj:T ekksrq:D ekkscj2:T ekksrq2:D skkscj:T skksrq:D "
     "Lyxs:T Sjxs:T Myxs:T Tgscr:T Zrzr:T Zrwcr:T Zpsmr:T Dawzr:T jl:T Scwbr:T Ykykr:T ekykr:T sftk:T "
     "sfkssq:T sqksrq:T"},
    {"x_xpb", "sfzh:T xp:B"},
    {"xjx_bkyyb", "iid:C bkyy:T"},
    {"x_txb", "sfzh:T xyxm:T bkcx:T bmrq:T drq:D txsm:T tkje:N czy:T"},
    {"jx_hgtjb", "iid:C djh:T jlxm:T kmmc:T fdmc:T zrs:N hgrs:N whgrs:N hgl:N drq:D"},
    {"jx_yyksb", "iid:C dabh:T xyxm:T xb:T bkcx:T sfzh:T lxdh:T jlcph:T km1gsj:D scbkrq:T sfbk:Y"},
    {"x_ksjgb", "xyxm:T dabh:T lxdh:T jlxm:T jlxm3:T kmmc:T ksrq:D ksjg:Y czy:T"},
    {"x_kscsb", "xyxm:T sfzh:T bkcx:T bmrq:D km{1-4}cs:I"},
    {"jx_jlb",
     "iid:C jlbh:T Jlxm:T pyzjh:T Xb:T Csrq:D Sgrq:D Jg:T Mz:T Zzzt:T Jzlx:T Jzbh:T Sfzh:T Zw:T Zc:T "
     "Lxdh:T Zsaddr:T Lxdz:T Cphm:T bz:T Sfjl:Y jlzh:T dqxys:I wgjl:T"},
    {"jx_jlzpb", "Jzbh:T jlxm:T cphm:T Zzzt:T Zppic:B"},
    {"jx_bjb", "bjmc:T dj:N"},
    {"jx_xtbmb", "iid:C xtbm:T bmmc:T pyzjh:T bz:T"},
    {"jx_fwlxb", "iid:C Lxmc:T pyzjh:T Fwbz:T Sfbz:N bz:T lxbh:T"},
    {"jx_xxcxb", "iid:C xxcx:T sfbz:N bz:T sx:I"},

    // fees and accounts
    {"jx_fyb",
     "iid:C djh:T djrq:D sqr:T sfzh:T lxdh:T bkcx:T sfbk:T zje:N jsr:T fylx:T fybz:T sfzf:Y je:N "
     "pxfy:N ksfy:N bkfy:N yzfwf:N zlf:N hpxfy:N zxfy:N zwfy:N qtfy:N bz:T bzsm:T"},
    {"jx_fymxb", "iid:C djh:T xyxm:T sfzh:T lxdh:T cx:T mc:T dw:T sl:N dj:N je:N drq:D bz:T czy:T sfzf:Y"},
    {"jx_fymcb", "iid:C mc:T pyzjh:T dw:T dj:N"},
    {"x_qcjeb", "iid:C sfzh:T xm:T qcje:N sfbk:T"},
    {"x_khqkmxb",
     "iid:C zddh:T sddh:T khmc:T lxdh:T sfzh:T zy:T qkje:N yhkje:N=0 whkje:N yghrq:D djrq:D czy:T"},
    {"x_hkb", "zddh:T qkdh:T sddh:T khmc:T lxdh:T sfzh:T zy:T hkje:N djrq:D czy:T"},
    {"x_khqkb", "iid:C khmc:T lxdh:T sfzh:T yqkje:N"},
    {"x_zyb", "iid:C zymc:T"},
    {"jx_fybzc",
     "iid:C djh:T djrq:D sqr:T fylx:T je:N zje:N jsr:T sfzh:T bkcx:T bzsm:T fybz:T sfzf:Y "
     "lxdh:T pxfy:N ksfy:N bkfy:N yzfwf:N zlf:N zxfy:N zwfy:N qtfy:N"},
    {"jx_fylxb", "iid:C fylx:T"},

    // vehicles
    {"jx_clb", "iid:C cphm:T cx:T clmc:T Gmrq:D Fdjh:T Cjh:T syr:T Djrq:D pl:T clys:T bz:T"},
    {"cl_yjjlb",
     "iid:C fs:T Cphm:T Njh:T Njrq:D Njfy:N Cgsmc:T Jsr:T Dqrq:D Bz:T sscd:T czy:T jlxm:T sfcl:Y=否"},
    {"cl_bxjlb",
     "iid:C Cphm:T Bsdh:T Tbrq:D Bszl:T Bsgsmc:T Tbje:N Jsr:T Dqrq:D sscd:T bz:T czy:T jlxm:T sfcl:Y=否"},
    {"cl_wbjlb", "iid:C Cphm:T Sflxby:Y Xlcmc:T Sxrq:D Yjqcrq:D Sxyy:T sfje:N Jsr:T bz:T jlxm:T"},
    {"cl_xhmxb", "iid:C riid:I xmmc:T je:N bz:T"},

    // operators and rights; pd is a salted hash and compares exactly
    {"userk", "dm:T7 loginuser:T10 pd:H userid:T3 grant1:T50 yfjejx:M"},
    {"yhqxb", "loginuser:T funcename:T50 funccname:T50"},
    {"fcd", "ownerename:T50 ownercname:T50"},
    {"scd", "ownerename:T50 funcename:T50 funccname:T50"},
    {"yhczrz", "yhmc:T sbsj:T xbsj:T drq:D"},

    // print buffers
    {"tb_khb", "djh:T jkdw:T drq:T skfs:T kj:T zdr:T zje:T zjedx:T bt:T welc:T cx:T lxdh:T"},
    {"tb_mxb",
     "djh:T dwmc:T gg:T dw:T sl:T dj:T je:T bzsm:T f1:T j1:T y1:T s1:T b1:T q1:T w1:T sw1:T"},
    {"tb_hzb", "dwmc:T drq:T djh:T jedx:T je:T bzsm:T kpr:T bkcx:T"},
    {"tb_sqb", "xm:T xb:T csrq:T cx:T addr:T lxdh:T gddh:T yzbm:T hm{1-18}:T"},
    {"x_txbdy", "sfzh:T xyxm:T bmrq:T drq:D bkcx:T txsm:T tkje:N czy:T jedx:T"},
    {"xjx_dyb",
     "xh:I xyxm:T xb:T sfzh:T lxdh:T bkcx:T jlcph:T jlxm:T sfwd:T km1slrq:T km1jnzrq:T km1pbrq:T "
     "km3yyksrq:T km3pxrq:T bzsm:T"},

    // kept only so that the initialisation finds them
    {"jx_dwmcb", "iid:C dwmc:T lxdh:T addr:T bz:T"},
    {"jx_fkb", "iid:C djh:T sfzh:T xyxm:T je:N bz:T"},
    {"jx_sldyb", "iid:C sfzh:T xyxm:T bkcx:T bz:T"},
    {"jx_xyjlb", "iid:C xybh:T xyxm:T jlxm:T bz:T"},
    {"jx_xytfb", "iid:C xybh:T xyxm:T tfje:N bz:T"},
    {"jx_xyzpb", "iid:C xybh:T sfzh:T xp:B"},
    {"jx_ykb", "iid:C xybh:T xyxm:T kmmc:T bz:T"},
    {"jx_ykdyb", "iid:C xybh:T xyxm:T kmmc:T bz:T"},
};

// Indexes for the look-ups the windows run: keys of delete-and-insert saves,
// the voucher-number maximum (a prefix "like" on a nocase column uses them),
// per-student sums and date ranges. (sfzh,sfbk) also serves look-ups by sfzh.
struct IndexDef {
    const char *table;
    const char *columns;
    const char *name = nullptr; // ix_<table>_<columns> unless given
};

const IndexDef Indexes[] = {
    {"xjx_xyb", "sfzh"},        {"xjx_xyb", "bmrq"},        {"xjx_xyb", "jlxm"},
    // lists ordered by name walk this index (pypx: the name's pinyin sort key,
    // in binary order); the row id behind bmrq breaks ties
    {"xjx_xyb", "pypx,bmrq"},
    // names by their beginning, and the name criterion's count from the index alone
    {"xjx_xyb", "xyxm,pyzjh"},  {"xjx_xyb", "pyzjh"},
    // the register's criteria over the licence class and the flags count (and
    // find a few rows) from this index alone, not the wide rows; those over the
    // exam results seek ix_xjx_xyb_passed
    {"xjx_xyb", "bkcx,xb,sfwd,sflq,sftx,jszcbrq,km1pxcjf,km2pxcjf,km3pxcjf", "ix_xjx_xyb_flags"},
    // its criteria of an equal value or date
    {"xjx_xyb", "lxdh"},        {"xjx_xyb", "jlcph"},       {"xjx_xyb", "jlxm3"},
    {"xjx_xyb", "bzsm"},        {"xjx_xyb", "km1slrq"},     {"xjx_xyb", "km1jnzrq"},
    {"xjx_xyb", "km1pbrq"},     {"xjx_xyb", "km3pxrq"},     {"xjx_xyb", "km1yyksrq"},
    {"xjx_xyb", "km2yyksrq"},   {"xjx_xyb", "km3yyksrq"},   {"xjx_xyb", "km4yyksrq"},
    {"xjx_xyb", "km1bkksrq1"},  {"xjx_xyb", "km1bkksrq2"},  {"xjx_xyb", "km2bkksrq1"},
    {"xjx_xyb", "km2bkksrq2"},  {"xjx_xyb", "km2bkksrq3"},  {"xjx_xyb", "km2bkksrq4"},
    {"xjx_xyb", "km3bkksrq1"},  {"xjx_xyb", "km3bkksrq2"},  {"xjx_xyb", "km3bkksrq3"},
    {"xjx_xyb", "km3bkksrq4"},  {"xjx_xyb", "km4bkksrq1"},  {"xjx_xyb", "km4bkksrq2"},
    {"jx_xyb", "xybh"},         {"jx_xyb", "bmrq"},         {"x_xpb", "sfzh"},
    {"x_txb", "sfzh"},          {"x_txb", "drq"},           {"jx_hgtjb", "djh"},
    {"jx_hgtjb", "drq"},        {"jx_jlb", "jlbh"},         {"jx_jlb", "Jlxm"},
    {"jx_jlzpb", "Jzbh"},       {"jx_bjb", "bjmc"},         {"jx_fyb", "djh"},
    {"jx_fwlxb", "lxmc"},       {"jx_xxcxb", "xxcx"},
    {"jx_fyb", "sfzh,sfbk"},
    {"jx_fyb", "djrq,djh"}, // the lowest receipt number of a day, from the index alone
    {"jx_fymxb", "djh"},        {"jx_fymxb", "sfzh"},       {"jx_fymxb", "drq"},
    {"jx_fymcb", "mc"},         {"x_qcjeb", "sfzh,sfbk"},
    {"x_khqkmxb", "zddh"},      {"x_khqkmxb", "djrq"},      {"x_hkb", "zddh"},
    {"x_kscsb", "sfzh"},
    // the arrears statistics group entries by customer in index order and read
    // each entry's repayments up to a date from the index alone
    {"x_hkb", "qkdh,djrq,hkje"}, {"x_khqkmxb", "khmc,lxdh,sfzh"},
    {"x_hkb", "khmc,lxdh,sfzh"}, {"jx_fybzc", "djh"},        {"jx_fybzc", "djrq"},
    {"jx_clb", "cphm"},         {"cl_xhmxb", "riid"},       {"userk", "dm"},
    {"yhqxb", "loginuser"},     {"scd", "ownerename"},
};

// km1bkksrq1 ... one column of each retake slot.
QString retakeColumns(const char *stem, const char *kind)
{
    QStringList words;
    for (int k = 1; k <= 4; ++k)
        for (int n = 1; n <= Schema::retakeSlots(k); ++n)
            words << QStringLiteral("km%1%2%3:%4").arg(k).arg(QLatin1String(stem)).arg(n).arg(QLatin1String(kind));
    return words.join(QLatin1Char(' '));
}

QString columnSql(const QString &name, const QString &kindWord)
{
    QString kind = kindWord;
    QString dflt;
    int eq = kind.indexOf(QLatin1Char('='));
    if (eq >= 0) {
        dflt = kind.mid(eq + 1);
        kind = kind.left(eq);
    }
    QString type;
    const QChar k = kind.at(0);
    const QString width = kind.mid(1);
    if (k == u'C')
        return name + QStringLiteral(" integer primary key autoincrement");
    if (k == u'T')
        type = (width.isEmpty() ? QStringLiteral("text") : QStringLiteral("text(%1)").arg(width))
             + QStringLiteral(" collate nocase");
    else if (k == u'Y')
        type = QStringLiteral("text(2) collate nocase");
    else if (k == u'H')
        type = QStringLiteral("text(255)");
    else if (k == u'D')
        type = QStringLiteral("datetime");
    else if (k == u'N')
        type = QStringLiteral("double");
    else if (k == u'M')
        type = QStringLiteral("decimal(19,4)");
    else if (k == u'I')
        type = QStringLiteral("integer");
    else if (k == u'B')
        type = QStringLiteral("blob");
    else
        throw db::DbError(QStringLiteral("unknown column kind %1 of %2").arg(kindWord, name));
    if (!dflt.isEmpty()) {
        bool numeric = false;
        dflt.toDouble(&numeric);
        type += QStringLiteral(" default ") + (numeric ? dflt : QStringLiteral("'%1'").arg(dflt));
    }
    return name + QLatin1Char(' ') + type;
}

QStringList expandColumns(const QString &line)
{
    static const QRegularExpression range(QStringLiteral("^(.*)\\{(\\d+)-(\\d+)\\}(.*)$"));
    QStringList out;
    QString text = line;
    text.replace(QStringLiteral("@retakeDates"), retakeColumns("bkksrq", "D"))
        .replace(QStringLiteral("@retakeResults"), retakeColumns("bkksjgf", "Y"))
        .replace(QStringLiteral("@retakeReasons"), retakeColumns("bkyy", "T"))
        .replace(QStringLiteral("@retakeFees"), retakeColumns("bkje", "N=0"));
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        const int colon = word.indexOf(QLatin1Char(':'));
        const QString name = word.left(colon);
        const QString kind = word.mid(colon + 1);
        auto m = range.match(name);
        if (m.hasMatch()) {
            for (int i = m.captured(2).toInt(); i <= m.captured(3).toInt(); ++i)
                out << columnSql(m.captured(1) + QString::number(i) + m.captured(4), kind);
        } else {
            out << columnSql(name, kind);
        }
    }
    return out;
}

// Indexes that newer ones replace: (djrq,djh) serves every look-up the date
// index served, and left beside it the engine may take the narrower one and
// read each receipt for its number; the lists order names by pinyin, which a
// name index in the column's own order cannot give; the repayments' index grew
// the columns the arrears statistics read; the register's results index grew
// the other columns its criteria test, then gave the results to an index that
// seeks them.
const char *const RetiredIndexes[] = {
    "ix_jx_fyb_djrq", "ix_xjx_xyb_xyxm_bmrq", "ix_x_hkb_qkdh", "ix_xjx_xyb_criteria",
    "ix_xjx_xyb_bkcx_km1yyksjgf_km1bkksjgf1_km1bkksjgf2_km2yyksjgf_km2bkksjgf1_km2bkksjgf2_"
    "km2bkksjgf3_km2bkksjgf4_km3yyksjgf_km3bkksjgf1_km3bkksjgf2_km3bkksjgf3_km3bkksjgf4_"
    "km4yyksjgf_km4bkksjgf1_km4bkksjgf2"};

struct IndexStatement {
    QString table;
    QString name;
    QString sql;
};

IndexStatement indexStatement(const IndexDef &i)
{
    const QString cols = QString::fromLatin1(i.columns);
    const QString table = QString::fromLatin1(i.table);
    const QString name = i.name ? QString::fromLatin1(i.name)
                                : QStringLiteral("ix_%1_%2").arg(table, QString(cols).replace(u',', u'_').replace(u' ', u'_'));
    return {table, name, QStringLiteral("create index if not exists %1 on %2 (%3)").arg(name, table, cols)};
}

// The statements that make every index.
QVector<IndexStatement> indexStatements()
{
    QVector<IndexStatement> out;
    for (const IndexDef &i : Indexes)
        out.append(indexStatement(i));
    // the register's passed/not-passed criteria, by subject, then the class
    QStringList passed;
    for (int k = 1; k <= 4; ++k)
        passed << Schema::subjectPassed(k);
    out.append({QStringLiteral("xjx_xyb"), QStringLiteral("ix_xjx_xyb_passed"),
                QStringLiteral("create index if not exists ix_xjx_xyb_passed on xjx_xyb (%1,bkcx)")
                    .arg(passed.join(QLatin1Char(',')))});
    return out;
}

// An index this program makes or made: ensureIndexes makes it, or drops it.
bool isOurIndex(const QString &name)
{
    for (const char *gone : RetiredIndexes)
        if (name.compare(QLatin1String(gone), Qt::CaseInsensitive) == 0)
            return true;
    for (const IndexStatement &i : indexStatements())
        if (name.compare(i.name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Names of the file's tables and indexes, lower case.
QSet<QString> namesOf(db::Connection &c, const char *type)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select name from sqlite_master where type = :t"));
    q.setParam(QStringLiteral("t"), QString::fromLatin1(type));
    q.open();
    QSet<QString> names;
    for (q.first(); !q.eof(); q.next())
        names.insert(q.text(QStringLiteral("name")).toLower());
    return names;
}

const TableDef &registerTable()
{
    for (const TableDef &t : Tables)
        if (qstrcmp(t.name, "xjx_xyb") == 0)
            return t;
    Q_UNREACHABLE();
}

struct ColumnsInFile {
    QStringList have, types; // the file's, empty when it lacks the table
    QStringList defs, names; // this release's
    bool inOrder() const
    {
        bool same = have.size() >= names.size();
        for (int i = 0; same && i < names.size(); ++i)
            same = have[i].compare(names[i], Qt::CaseInsensitive) == 0;
        return same;
    }
};

ColumnsInFile columnsInFile(db::Connection &c, const TableDef &t)
{
    ColumnsInFile out;
    db::Query q(&c);
    q.setSql(QStringLiteral("pragma table_info(%1)").arg(QString::fromLatin1(t.name)));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        out.have << q.text(QStringLiteral("name"));
        out.types << q.text(QStringLiteral("type"));
    }
    out.defs = expandColumns(QString::fromUtf8(t.columns));
    for (const QString &d : std::as_const(out.defs))
        out.names << d.section(QLatin1Char(' '), 0, 0);
    return out;
}

// A table made by an earlier version with its columns in another order is made
// anew in this order: every row, every column (those it has beyond these at
// its end) and its counter kept. Its indexes and triggers go with it:
// ensureIndexes makes ours again, and those of other tools are made again here
// from the file's own text.
void putColumnsInOrder(db::Connection &c, const TableDef &t)
{
    const QString table = QString::fromLatin1(t.name);
    ColumnsInFile cols = columnsInFile(c, t);
    if (cols.have.isEmpty() || cols.inOrder())
        return;
    const QStringList &have = cols.have, &types = cols.types, &names = cols.names;
    QStringList &defs = cols.defs;
    QStringList others;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select type, name, sql from sqlite_master where tbl_name = :t collate nocase "
                                "and type in ('index','trigger') and sql is not null order by type, rowid"));
        q.setParam(QStringLiteral("t"), table);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString sql = q.text(QStringLiteral("sql"));
            const bool ours = q.text(QStringLiteral("type")) == QLatin1String("index")
                           && (isOurIndex(q.text(QStringLiteral("name"))) || StudentNameOrder::isCollationIndex(sql));
            if (!ours)
                others << sql;
        }
    }
    // another tool's columns and constraints keep their whole definitions
    // (not null, default, check ...), as the file states them
    QHash<QString, QString> fileDefs;
    QStringList constraints;
    {
        db::Query q(&c);
        q.setSql(QStringLiteral("select sql from sqlite_master where type = 'table' and name = :t collate nocase"));
        q.setParam(QStringLiteral("t"), table);
        q.open();
        for (const QString &part : SqlText::parenthesisedParts(q.text(QStringLiteral("sql")))) {
            const QVector<SqlText::Token> words = SqlText::tokens(part);
            if (words.isEmpty())
                continue;
            static const QStringList constraintWords = {QStringLiteral("constraint"), QStringLiteral("primary"),
                                                        QStringLiteral("unique"), QStringLiteral("check"),
                                                        QStringLiteral("foreign")};
            if (words[0].kind == SqlText::Token::Kind::Word && constraintWords.contains(words[0].text.toLower()))
                constraints << part;
            else
                fileDefs.insert(words[0].text.toLower(), part);
        }
    }
    QStringList kept;
    for (int i = 0; i < have.size(); ++i) {
        bool known = false;
        for (const QString &n : std::as_const(names))
            known = known || n.compare(have[i], Qt::CaseInsensitive) == 0;
        if (!known)
            defs << fileDefs.value(have[i].toLower(), QStringLiteral("\"%1\" %2").arg(have[i], types[i]));
        kept << QStringLiteral("\"%1\"").arg(have[i]);
    }
    defs << constraints;
    const QString fresh = table + QStringLiteral("_in_order");
    c.exec(QStringLiteral("savepoint column_order"));
    try {
        c.exec(QStringLiteral("create table %1 (%2)").arg(fresh, defs.join(QStringLiteral(", "))));
        c.exec(QStringLiteral("insert into %1 (%2) select %2 from %3").arg(fresh, kept.join(QLatin1Char(',')), table));
        QVariant counter;
        {
            db::Query q(&c);
            q.setSql(QStringLiteral("select seq from sqlite_sequence where name = :t"));
            q.setParam(QStringLiteral("t"), table);
            q.open();
            if (!q.isEmpty())
                counter = q.value(QStringLiteral("seq"));
        }
        c.exec(QStringLiteral("drop table %1").arg(table));
        // newer engines check every view at a rename, and a view over the
        // table names it by the name it is about to get back
        c.exec(QStringLiteral("pragma legacy_alter_table = on"));
        c.exec(QStringLiteral("alter table %1 rename to %2").arg(fresh, table));
        c.exec(QStringLiteral("pragma legacy_alter_table = off"));
        if (!counter.isNull()) {
            // a counter is never handed out twice, not even one of rows deleted since
            db::Query q(&c);
            q.setSql(QStringLiteral("update sqlite_sequence set seq = max(seq, :seq) where name = :t"));
            q.setParam(QStringLiteral("seq"), counter);
            q.setParam(QStringLiteral("t"), table);
            q.execSql();
        }
        for (const QString &sql : std::as_const(others))
            c.exec(sql);
        c.exec(QStringLiteral("release column_order"));
    } catch (const db::DbError &) {
        // Something of another tool that cannot be made again here (an index
        // over a collation only that tool has): the table stays as it was,
        // with everything on it; its column order only costs speed.
        c.exec(QStringLiteral("pragma legacy_alter_table = off"));
        c.exec(QStringLiteral("rollback to column_order"));
        c.exec(QStringLiteral("release column_order"));
    }
}

void insertRow(db::Connection &c, const QString &sql, const QVariantHash &params)
{
    db::Query q(&c);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.execSql();
}

} // namespace

QString Schema::defaultAdminPassword()
{
    return QStringLiteral("1");
}

QStringList Schema::tableNames()
{
    QStringList names;
    for (const TableDef &t : Tables)
        names << QString::fromLatin1(t.name);
    return names;
}

int Schema::retakeSlots(int subject)
{
    static const int slots[] = {2, 4, 4, 2};
    return slots[subject - 1];
}

QString Schema::subjectPassed(int subject)
{
    QStringList results{QStringLiteral("coalesce(km%1yyksjgf,'')").arg(subject)};
    for (int n = 1; n <= retakeSlots(subject); ++n)
        results << QStringLiteral("coalesce(km%1bkksjgf%2,'')").arg(subject).arg(n);
    return QStringLiteral("('是' in (%1))").arg(results.join(QLatin1Char(',')));
}

void Schema::createTables(db::Connection &c)
{
    for (const TableDef &t : Tables) {
        const QStringList cols = expandColumns(QString::fromUtf8(t.columns));
        c.exec(QStringLiteral("create table %1 (%2)")
                   .arg(QString::fromLatin1(t.name), cols.join(QStringLiteral(", "))));
    }
    for (const IndexStatement &i : indexStatements())
        c.exec(i.sql);
}

void Schema::upgrade(db::Connection &c)
{
    db::Transaction tx(c);
    putColumnsInOrder(c, registerTable());
    StudentNameOrder::bringUpToDate(c);
    ensureIndexes(c);
    const QSet<QString> tables = namesOf(c, "table");
    if (tables.contains(QStringLiteral("userk")) && tables.contains(QStringLiteral("yhqxb"))
        && tables.contains(QStringLiteral("fcd")) && tables.contains(QStringLiteral("scd")))
        OperatorRights::keepStoredRights(c);
    tx.commit();
}

bool Schema::conversionNeeded(db::Connection &c)
{
    const QSet<QString> tables = namesOf(c, "table");
    if (!tables.contains(QStringLiteral("xjx_xyb")))
        return false;
    if (!columnsInFile(c, registerTable()).inOrder() || StudentNameOrder::needsRewrite(c))
        return true;
    const QSet<QString> indexes = namesOf(c, "index");
    for (const IndexStatement &i : indexStatements())
        if (tables.contains(i.table.toLower()) && !indexes.contains(i.name.toLower()))
            return true;
    return false;
}

void Schema::ensureIndexes(db::Connection &c)
{
    for (const char *gone : RetiredIndexes) {
        try {
            c.exec(QStringLiteral("drop index if exists %1").arg(QLatin1String(gone)));
        } catch (const db::DbError &) {
        }
    }
    for (const IndexStatement &i : indexStatements()) {
        if (!db::tableExists(c, i.table))
            continue;
        try {
            c.exec(i.sql);
        } catch (const db::DbError &) {
            // an index only speeds look-ups up: a file that cannot take one still works
        }
    }
}

QStringList Schema::missingParts(db::Connection &c)
{
    QStringList missing;
    for (const TableDef &t : Tables) {
        const QString table = QString::fromLatin1(t.name);
        QStringList present;
        db::Query q(&c);
        q.setSql(QStringLiteral("pragma table_info(%1)").arg(table));
        q.open();
        for (q.first(); !q.eof(); q.next())
            present << q.text(QStringLiteral("name")).toLower();
        q.close();
        if (present.isEmpty()) {
            missing << table;
            continue;
        }
        for (const QString &column : expandColumns(QString::fromUtf8(t.columns))) {
            const QString name = column.section(QLatin1Char(' '), 0, 0);
            if (!present.contains(name.toLower()))
                missing << table + QLatin1Char('.') + name;
        }
    }
    return missing;
}

void Schema::writeShippedRows(db::Connection &c)
{
    for (const TopMenuDef &top : MainMenuDefinition()) {
        const QString owner = QString::fromUtf8(top.name);
        insertRow(c, QStringLiteral("insert into fcd(ownerename,ownercname) values(:e,:c)"),
                  {{QStringLiteral("e"), owner}, {QStringLiteral("c"), QString::fromUtf8(top.caption)}});
        for (const MenuItemDef &item : top.items)
            insertRow(c, QStringLiteral("insert into scd(ownerename,funcename,funccname) values(:o,:e,:c)"),
                      {{QStringLiteral("o"), owner},
                       {QStringLiteral("e"), QString::fromUtf8(item.name)},
                       {QStringLiteral("c"), QString::fromUtf8(item.caption)}});
    }
    insertRow(c, QStringLiteral("insert into userk(dm,loginuser,pd,userid) values(:dm,:name,:pd,:id)"),
              {{QStringLiteral("dm"), QStringLiteral("admin")},
               {QStringLiteral("name"), QStringLiteral("admin")},
               {QStringLiteral("pd"), PasswordHash::make(defaultAdminPassword())},
               {QStringLiteral("id"), QStringLiteral("001")}});
    OperatorRights::markRightsKept(c);
}

QString Schema::unfinishedFile(const QString &path)
{
    return path + QStringLiteral(".init");
}

QString Schema::initDatabase(const QString &path, const QString &key)
{
    if (QFileInfo::exists(path))
        return QStringLiteral("%1 exists; it is left as it is").arg(path);
    // A run killed part way leaves no half-made database in the database's
    // place, only this file, which the next run makes anew.
    const QString temp = unfinishedFile(path);
    const auto removeTemp = [&temp] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    removeTemp();
    db::Connection c;
    try {
        c.open(temp, key, true);
        db::Transaction t(c);
        createTables(c);
        writeShippedRows(c);
        t.commit();
        c.close();
    } catch (const db::DbError &e) {
        c.close();
        removeTemp();
        return e.message();
    }
    if (!DurableFile::sync(temp) || QFileInfo::exists(path) || !DurableFile::replace(temp, path)) {
        removeTemp();
        return QStringLiteral("%1 cannot be put in place").arg(path);
    }
    return QString();
}
