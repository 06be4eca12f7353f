#include "core/helpers/SchoolSettings.h"

#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/PickList.h"

namespace SchoolSettings {

bool saveSchoolName(const QString &name)
{
    GlobalSettings->str_jxmc = name;
    return GlobalSettings->SaveSettings();
}

void openExpenseTypes()
{
    PickList::load(dbhouse->qzcfy, QStringLiteral("select * from jx_fylxb order by fylx collate PINYIN "));
}

void addExpenseType(const QString &fylx)
{
    db::Query &q = dbhouse->qins;
    q.close();
    q.setSql(QStringLiteral("insert into jx_fylxb(fylx) values(:fylx)"));
    q.clearParams();
    q.setParam(QStringLiteral("fylx"), fylx);
    q.execSql();
}

bool deleteCurrentExpenseType()
{
    return PickList::deleteCurrent(dbhouse->qzcfy, dbhouse->qup, QStringLiteral("delete from jx_fylxb where iid= :iid "));
}

} // namespace SchoolSettings
