/*
 * Checks and saves the school name, and lists, adds and deletes expense types through the shared
 * queries of dbhouse.
 */
#include "core/helpers/SchoolSettings.h"

#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Gbk.h"
#include "core/helpers/PickList.h"

namespace SchoolSettings {

QString schoolNameRefusal(const QString &name)
{
    // Trimming is for this test alone: a name of spaces is refused, but outer spaces around a real
    // name are kept.
    if (name.trimmed().isEmpty())
        return QStringLiteral("单位名称不能为空！");
    // the settings file is GBK: such a character would come back as "?"
    const QString missing = Gbk::firstMissing(name);
    if (!missing.isEmpty())
        return QStringLiteral("单位名称中的“%1”不是GBK字符，设置文件保存不了，请换用其他字！").arg(missing);
    return QString();
}

bool saveSchoolName(const QString &name, QWidget *owner)
{
    GlobalSettings->str_jxmc = name;
    return GlobalSettings->SaveSettingsSaying(owner);
}

void openExpenseTypes()
{
    PickList::load(dbhouse->qzcfy, QStringLiteral("select * from jx_fylxb order by fylx collate PINYIN "));
}

void addExpenseType(const QString &fylx)
{
    db::Query &q = dbhouse->qins;
    // Drops what an earlier use left in qins. The list in qzcfy is not reopened here.
    q.close();
    q.clearParams();
    q.insertRow(QStringLiteral("jx_fylxb"), {{QStringLiteral("fylx"), fylx}});
}

bool deleteCurrentExpenseType()
{
    return PickList::deleteCurrent(dbhouse->qzcfy, dbhouse->qup, QStringLiteral("jx_fylxb"));
}

} // namespace SchoolSettings
