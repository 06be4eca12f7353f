#include "core/TFormqdlj2.h"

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
    if (m_target)
        m_target->setText(folder);
    if (GlobalSettings) {
        GlobalSettings->strautopath = folder;
        GlobalSettings->SaveSettings();
    }
    return true;
}
