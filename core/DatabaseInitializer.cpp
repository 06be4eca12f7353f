#include "core/DatabaseInitializer.h"

const QVector<DatabaseInitializer::Step> &DatabaseInitializer::steps()
{
    static const QVector<Step> s = {
        {"jx_clb", 0, false},    {"x_qcjeb", 0, false},  {"jx_dwmcb", 0, false}, {"jx_fkb", 0, false},
        {"jx_fwlxb", 10, false}, {"jx_fyb", 0, false},   {"jx_fybzc", 0, true},  {"jx_fymxb", 0, true},
        {"jx_jlb", 30, false},   {"jx_jlzpb", 0, false}, {"jx_sldyb", 0, false}, {"jx_xtbmb", 30, false},
        {"jx_xxcxb", 50, false}, {"jx_xyb", 0, false},   {"xjx_xyb", 0, false},  {"jx_xyjlb", 0, false},
        {"jx_xytfb", 60, false}, {"jx_xyzpb", 70, false}, {"jx_ykb", 0, false},  {"jx_ykdyb", 100, false},
    };
    return s;
}

void DatabaseInitializer::run(Tdbhouse &dbh, const std::function<void(int)> &progress)
{
    db::Transaction t(dbh.adoacccon);
    db::Query &q = dbh.qcsh;
    for (const Step &s : steps()) {
        const QString table = QLatin1String(s.table);
        // only a table an older database lacks is passed over; any other
        // failure (a refusing trigger, a full disk) undoes the whole run
        if (s.tolerated && !db::tableExists(dbh.adoacccon, table))
            continue;
        q.close();
        // the table names are this program's own constants
        q.setSql(QStringLiteral("delete from ") + table);
        q.execSql();
        if (s.progress > 0 && progress)
            progress(s.progress);
    }
    t.commit();
}
