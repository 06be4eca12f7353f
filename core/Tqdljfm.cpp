#include "core/Tqdljfm.h"

#include "core/DatabaseBackup.h"
#include "core/Msg.h"

#include <QLineEdit>

Tqdljfm::Tqdljfm(QLineEdit *target, QWidget *parent)
    : FolderChooser(QStringLiteral("确定路径"), QStringLiteral("提示：双击左边列表的目录选择备份目录"),
                    QStringLiteral("提示"), parent),
      m_target(target)
{
    setObjectName(QStringLiteral("qdljfm"));
}

bool Tqdljfm::takeFolder(const QString &folder)
{
    // The backup would refuse it anyway; say so while the folder is still being chosen.
    if (DatabaseBackup::isDataFolder(folder)) {
        Msg::info(this, QStringLiteral("备份路径不对，不能备份！"), QStringLiteral("提示"));
        return false;
    }
    if (m_target)
        m_target->setText(folder);
    return true;
}
