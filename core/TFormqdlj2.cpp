/*
 * Takes the folder picked in the chooser, has AutoBackup judge it and then stores it in the
 * caller's field and in GlobalSettings. A refused folder changes neither and returns false.
 */
#include "core/TFormqdlj2.h"

#include "core/AutoBackup.h"
#include "core/Msg.h"
#include "core/TGlobal.h"

#include <QLineEdit>

TFormqdlj2::TFormqdlj2(QLineEdit *target, QWidget *parent)
    : FolderChooser(QStringLiteral("自动备份路径选择"), QStringLiteral("提示：双击左上边的列表可以选择备份路径！"),
                    QStringLiteral("软件提示"), parent),
      m_target(target)
{
    setObjectName(QStringLiteral("Formqdlj2"));
}

bool TFormqdlj2::takeFolder(const QString &folder)
{
    const QString refusal = AutoBackup::settingRefusal(folder);
    if (!refusal.isEmpty()) {
        Msg::error(this, refusal, QStringLiteral("软件提示"));
        return false;
    }
    // stored as the exit reads it: a folder of the program folder stays the copy's own
    const QString setting = AutoBackup::settingFor(folder);
    if (m_target)
        m_target->setText(setting);
    // Field and memory already hold the folder when saving fails; only the result tells.
    if (GlobalSettings) {
        GlobalSettings->strautopath = setting;
        return GlobalSettings->SaveSettingsSaying(this);
    }
    return true;
}
