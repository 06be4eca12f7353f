/*
 * Moves the settings between the INI file and string members, both ways driven by the Keys table.
 * Loading gives an absent key its default; saving writes all keys of the table. The destructor
 * saves too, so changes in memory reach the file without an explicit call, but a failure there
 * goes unreported.
 */
#include "core/TGlobal.h"

#include "core/AppPaths.h"
#include "core/IniFile.h"
#include "core/Msg.h"

// Read as "judge", written under "Judge" when the file has no such section.
static const QString SectionName = QStringLiteral("Judge");

// Each row joins a key, its default and the member that holds it. Without a strtmd entry, for
// example, that member becomes "255". A new setting needs a member, a row and a larger array size
// in both places.
const TGlobal::Key TGlobal::Keys[16] = {
    {"str_server", "127.0.0.1", &TGlobal::str_server},
    {"strfd", "01", &TGlobal::strfd},
    {"strtmd", "255", &TGlobal::strtmd},
    {"stryfje", "0", &TGlobal::stryfje},
    {"strtq", "1", &TGlobal::strtq},
    {"strwq", "0", &TGlobal::strwq},
    {"strmj", "0", &TGlobal::strmj},
    {"strjffs", "0", &TGlobal::strjffs},
    {"str_pass", "", &TGlobal::str_pass},
    {"str_tqs", "0", &TGlobal::str_tqs},
    {"str_jxmc", "朗程驾校培训学校", &TGlobal::str_jxmc},
    {"strautopath", "", &TGlobal::strautopath},
    {"strgts", "10", &TGlobal::strgts},
    {"strkm", "科目2", &TGlobal::strkm},
    {"strbk", "否", &TGlobal::strbk},
    {"strjczy", "admin", &TGlobal::strjczy},
};

TGlobal::TGlobal(const QString &path)
{
    SettingsFilePath = path.isEmpty() ? settingsFile() : path;
    LoadSettings();
}

QString TGlobal::settingsFile()
{
    return AppPaths::programFile(AppPaths::executableBaseName() + QStringLiteral(".ini"));
}

TGlobal::~TGlobal()
{
    SaveSettings();
}

void TGlobal::LoadSettings()
{
    IniFile ini;
    ini.load(SettingsFilePath); // a missing file leaves every default
    for (const Key &k : Keys)
        this->*k.field = ini.value(SectionName, QString::fromUtf8(k.name), QString::fromUtf8(k.def));
}

bool TGlobal::SaveSettings()
{
    IniFile ini;
    // The file is read again first, so that entries outside the table are carried over into the
    // saved file.
    ini.load(SettingsFilePath);
    for (const Key &k : Keys) {
        // what is kept in memory is what the next start reads
        this->*k.field = IniFile::oneLine(this->*k.field);
        ini.setValue(SectionName, QString::fromUtf8(k.name), this->*k.field);
    }
    return ini.save(SettingsFilePath);
}

bool TGlobal::SaveSettingsSaying(QWidget *owner)
{
    if (SaveSettings())
        return true;
    Msg::error(owner, QStringLiteral("设置文件无法写入：%1\n设置文件保持原样。").arg(SettingsFilePath));
    return false;
}
