#include "core/Schema.h"

#include "core/MenuDefinition.h"
#include "core/OperatorRights.h"
#include "core/PasswordHash.h"
#include "core/SqlText.h"
#include "core/StudentNameOrder.h"
#include "core/helpers/DurableFile.h"

#include <QCryptographicHash>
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

// Indexes that newer ones replace, as earlier versions made them: (djrq,djh)
// serves every look-up the date index served, and left beside it the engine
// may take the narrower one and read each receipt for its number; the lists
// order names by pinyin, which a name index in the column's own order cannot
// give; the repayments' index grew the columns the arrears statistics read;
// the register's results index grew the other columns its criteria test,
// then gave the results to an index that seeks them.
#define EARLIER_RESULT_COLUMNS                                                                       \
    "km1yyksjgf,km1bkksjgf1,km1bkksjgf2,km2yyksjgf,km2bkksjgf1,km2bkksjgf2,km2bkksjgf3,km2bkksjgf4," \
    "km3yyksjgf,km3bkksjgf1,km3bkksjgf2,km3bkksjgf3,km3bkksjgf4,km4yyksjgf,km4bkksjgf1,km4bkksjgf2"
const IndexDef RetiredIndexes[] = {
    {"jx_fyb", "djrq"},
    {"xjx_xyb", "xyxm,bmrq"},
    {"x_hkb", "qkdh"},
    {"xjx_xyb", "bkcx," EARLIER_RESULT_COLUMNS},
    {"xjx_xyb", "bkcx,xb,sfwd,sflq,sftx,jszcbrq,km1pxcjf,km2pxcjf,km3pxcjf," EARLIER_RESULT_COLUMNS,
     "ix_xjx_xyb_criteria"},
    {"xjx_xyb",
     "bkcx,xb,sfwd,sflq,sftx,jszcbrq,km1pxcjf,km2pxcjf,km3pxcjf," EARLIER_RESULT_COLUMNS ","
     "km1slrq,km1jnzrq,km1pbrq,km3pxrq,km1yyksrq,km2yyksrq,km3yyksrq,km4yyksrq,km1bkksrq1,km1bkksrq2,"
     "km2bkksrq1,km2bkksrq2,km2bkksrq3,km2bkksrq4,km3bkksrq1,km3bkksrq2,km3bkksrq3,km3bkksrq4,km4bkksrq1,"
     "km4bkksrq2,lxdh,jlcph,jlxm,jlxm3,bzsm",
     "ix_xjx_xyb_criteria"},
};
#undef EARLIER_RESULT_COLUMNS

// One of the program's indexes. Its name is the one it is made under when the
// file leaves it free; when another tool's object holds that name, it goes
// under the name with "_2", "_3" ... instead, and the tool's object stays.
struct IndexStatement {
    QString table;
    QString name;
    QString columns;
    QString sql(const QString &as) const
    {
        return QStringLiteral("create index if not exists %1 on %2 (%3)").arg(as, table, columns);
    }
};

IndexStatement indexStatement(const IndexDef &i)
{
    const QString cols = QString::fromLatin1(i.columns);
    const QString table = QString::fromLatin1(i.table);
    const QString name = i.name ? QString::fromLatin1(i.name)
                                : QStringLiteral("ix_%1_%2").arg(table, QString(cols).replace(u',', u'_').replace(u' ', u'_'));
    return {table, name, cols};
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
                passed.join(QLatin1Char(',')) + QStringLiteral(",bkcx")});
    return out;
}

QVector<IndexStatement> retiredStatements()
{
    QVector<IndexStatement> out;
    for (const IndexDef &i : RetiredIndexes)
        out.append(indexStatement(i));
    return out;
}

// A table, view, index or trigger of the file as the engine keeps it.
struct FileObject {
    QString type, name, table, sql;
};

QVector<FileObject> fileObjects(db::Connection &c)
{
    db::Query q(&c);
    q.setSql(QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by rowid"));
    q.open();
    QVector<FileObject> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q.text(QStringLiteral("type")), q.text(QStringLiteral("name")), q.text(QStringLiteral("tbl_name")),
                    q.text(QStringLiteral("sql"))});
    return out;
}

// Tables, views and indexes share one set of names; triggers have their own.
bool nameTaken(const QVector<FileObject> &objects, const QString &name)
{
    for (const FileObject &o : objects)
        if (o.type != QLatin1String("trigger") && o.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first of name, name_2, name_3 ... that nothing in the file holds.
QString freeName(const QVector<FileObject> &objects, const QString &name)
{
    QString candidate = name;
    for (int k = 2; nameTaken(objects, candidate); ++k)
        candidate = name + QStringLiteral("_%1").arg(k);
    return candidate;
}

bool inFamily(const QString &name, const QString &base)
{
    if (name.compare(base, Qt::CaseInsensitive) == 0)
        return true;
    if (!name.startsWith(base + QLatin1Char('_'), Qt::CaseInsensitive))
        return false;
    bool number = false;
    const int k = QStringView(name).mid(base.size() + 1).toInt(&number);
    return number && k >= 2;
}

// Whether two CREATE INDEX statements say the same, however spaced, quoted,
// lettered or with IF NOT EXISTS; the engine keeps the text as it was given.
bool sameStatement(const QString &a, const QString &b)
{
    const auto words = [](const QString &sql) {
        QVector<SqlText::Token> t = SqlText::tokens(sql);
        const auto is = [&t](int i, const char *w) {
            return i < t.size() && t[i].kind == SqlText::Token::Kind::Word
                && t[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
        };
        if (is(2, "if") && is(3, "not") && is(4, "exists"))
            t.remove(2, 3);
        return t;
    };
    const QVector<SqlText::Token> x = words(a), y = words(b);
    if (x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i) {
        const bool name = x[i].kind == SqlText::Token::Kind::Word || x[i].kind == SqlText::Token::Kind::Quoted;
        const bool otherName = y[i].kind == SqlText::Token::Kind::Word || y[i].kind == SqlText::Token::Kind::Quoted;
        if (name != otherName || (!name && x[i].kind != y[i].kind))
            return false;
        if (x[i].text.compare(y[i].text, name ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0)
            return false;
    }
    return true;
}

// Whether the object is one of the statements, made by this program under
// one of its names: the name alone may be another tool's.
bool madeBy(const FileObject &o, const QVector<IndexStatement> &statements)
{
    if (o.type != QLatin1String("index") || o.sql.isEmpty())
        return false;
    for (const IndexStatement &s : statements)
        if (inFamily(o.name, s.name) && o.table.compare(s.table, Qt::CaseInsensitive) == 0
            && sameStatement(o.sql, s.sql(o.name)))
            return true;
    return false;
}

// An index this program makes or made: ensureIndexes makes it, or drops it.
bool isOurIndex(const FileObject &o)
{
    return madeBy(o, indexStatements()) || madeBy(o, retiredStatements());
}

bool hasIndex(const QVector<FileObject> &objects, const IndexStatement &s)
{
    for (const FileObject &o : objects)
        if (madeBy(o, {s}))
            return true;
    return false;
}

// Names of the file's tables, lower case.
QSet<QString> tablesOf(const QVector<FileObject> &objects)
{
    QSet<QString> names;
    for (const FileObject &o : objects)
        if (o.type == QLatin1String("table"))
            names.insert(o.name.toLower());
    return names;
}

// The file's tables, views, indexes and triggers as one value: what an upgrade
// can do depends on them.
QByteArray shapeOf(const QVector<FileObject> &objects)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const FileObject &o : objects)
        for (const QString &part : {o.type, o.name, o.table, o.sql})
            h.addData((part + QChar(u'\0')).toUtf8());
    return h.result();
}

QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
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
// from the file's own text. Returns, for the operator, why it could not be
// done; empty when it was done or not needed.
QString putColumnsInOrder(db::Connection &c, const TableDef &t)
{
    const QString table = QString::fromLatin1(t.name);
    ColumnsInFile cols = columnsInFile(c, t);
    if (cols.have.isEmpty() || cols.inOrder())
        return QString();
    const QStringList &have = cols.have, &types = cols.types, &names = cols.names;
    QStringList &defs = cols.defs;
    const QVector<FileObject> objects = fileObjects(c);
    QVector<FileObject> others;
    for (const FileObject &o : objects) {
        if (o.table.compare(table, Qt::CaseInsensitive) != 0 || o.sql.isEmpty())
            continue;
        const bool index = o.type == QLatin1String("index");
        if ((index && !isOurIndex(o) && !StudentNameOrder::isCollationIndex(o.sql)) || o.type == QLatin1String("trigger"))
            others.append(o);
    }
    // indexes, then triggers, each in the order they were made: triggers on one
    // event fire in an order that follows it
    std::stable_sort(others.begin(), others.end(), [](const FileObject &a, const FileObject &b) {
        return a.type < b.type;
    });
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
    // another tool may hold the name a plain rebuild would take
    const QString fresh = freeName(objects, table + QStringLiteral("_in_order"));
    const FileObject *making = nullptr;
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
        for (const FileObject &o : std::as_const(others)) {
            making = &o;
            c.exec(o.sql);
        }
        making = nullptr;
        c.exec(QStringLiteral("release column_order"));
        return QString();
    } catch (const db::DbError &e) {
        // Something of another tool that cannot be made again here (an index
        // over a collation only that tool has): the table stays as it was,
        // with everything on it; its column order only costs speed.
        c.exec(QStringLiteral("pragma legacy_alter_table = off"));
        c.exec(QStringLiteral("rollback to column_order"));
        c.exec(QStringLiteral("release column_order"));
        QString why = QStringLiteral("表 %1 的列没有按本版本的顺序重排").arg(table);
        if (making)
            why += QStringLiteral("，因为另一个程序的%1 %2 在重排后的表上建不起来")
                       .arg(making->type == QLatin1String("index") ? QStringLiteral("索引") : QStringLiteral("触发器"),
                            making->name);
        return why + QStringLiteral("：") + e.message();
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
        c.exec(i.sql(i.name));
}

Schema::Undone Schema::upgrade(db::Connection &c, const Undone &before)
{
    db::Transaction tx(c);
    // the same shape again: what could not be done then cannot be done now
    const bool again = before.why.isEmpty() || shapeOf(fileObjects(c)) != before.shape;
    Undone undone = before;
    if (again) {
        undone = {};
        const QString order = putColumnsInOrder(c, registerTable());
        if (!order.isEmpty())
            undone.why << order;
    }
    StudentNameOrder::bringUpToDate(c);
    if (again)
        undone.why << ensureIndexes(c);
    const QSet<QString> tables = tablesOf(fileObjects(c));
    if (tables.contains(QStringLiteral("userk")) && tables.contains(QStringLiteral("yhqxb"))
        && tables.contains(QStringLiteral("fcd")) && tables.contains(QStringLiteral("scd")))
        OperatorRights::keepStoredRights(c);
    if (again && !undone.why.isEmpty())
        undone.shape = shapeOf(fileObjects(c));
    tx.commit();
    return undone;
}

bool Schema::conversionNeeded(db::Connection &c, const Undone &before)
{
    const QVector<FileObject> objects = fileObjects(c);
    const QSet<QString> tables = tablesOf(objects);
    if (!tables.contains(QStringLiteral("xjx_xyb")))
        return false;
    if (StudentNameOrder::needsRewrite(c))
        return true;
    if (!before.why.isEmpty() && shapeOf(objects) == before.shape)
        return false;
    if (!columnsInFile(c, registerTable()).inOrder())
        return true;
    for (const IndexStatement &i : indexStatements())
        if (tables.contains(i.table.toLower()) && !hasIndex(objects, i))
            return true;
    return false;
}

QStringList Schema::ensureIndexes(db::Connection &c)
{
    QVector<FileObject> objects = fileObjects(c);
    for (const FileObject &o : std::as_const(objects)) {
        if (!madeBy(o, retiredStatements()))
            continue;
        try {
            c.exec(QStringLiteral("drop index if exists %1").arg(quotedName(o.name)));
        } catch (const db::DbError &) {
        }
    }
    objects = fileObjects(c);
    const QSet<QString> tables = tablesOf(objects);
    QStringList undone;
    for (const IndexStatement &i : indexStatements()) {
        if (!tables.contains(i.table.toLower()) || hasIndex(objects, i))
            continue;
        const QString name = freeName(objects, i.name);
        try {
            c.exec(i.sql(name));
            objects.append({QStringLiteral("index"), name, i.table, i.sql(name)});
        } catch (const db::DbError &e) {
            // an index only speeds look-ups up: a file that cannot take one still works
            undone << QStringLiteral("本程序的索引 %1（表 %2）建不起来：%3").arg(name, i.table, e.message());
        }
    }
    return undone;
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

QString Schema::undoneFile(const QString &database)
{
    return QFileInfo(database).absolutePath() + QStringLiteral("/conversion.undone");
}

// The shape in hex on the first line, then the reasons.
Schema::Undone Schema::readUndone(const QString &database)
{
    QFile f(undoneFile(database));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const int line = text.indexOf(QLatin1Char('\n'));
    if (line < 0)
        return {};
    return {text.mid(line + 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            QByteArray::fromHex(text.left(line).toLatin1())};
}

void Schema::keepUndone(const QString &database, const Undone &undone)
{
    if (undone.why.isEmpty()) {
        QFile::remove(undoneFile(database));
        return;
    }
    DurableFile::write(undoneFile(database), undone.shape.toHex() + '\n' + undone.why.join(QLatin1Char('\n')).toUtf8());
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
