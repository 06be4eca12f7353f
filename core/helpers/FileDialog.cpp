#include "core/helpers/FileDialog.h"

#include "core/Msg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString runDialog(QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix,
                  bool save)
{
    QFileDialog dlg(parent, caption);
    dlg.setObjectName(save ? QStringLiteral("exportSaveDialog") : QStringLiteral("openDialog"));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilter(filter);
    dlg.setDefaultSuffix(defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

} // namespace

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix)
{
    return runDialog(parent, caption, filter, defaultSuffix, true);
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    return runDialog(parent, caption, filter, QString(), false);
}

bool confirmOverwrite(QWidget *parent, const QStringList &files, const QString &question)
{
    for (const QString &f : files)
        if (QFileInfo::exists(f)) {
            const QString text = question.contains(QLatin1String("%1"))
                                   ? question.arg(QDir::toNativeSeparators(QFileInfo(f).fileName()))
                                   : question;
            if (!Msg::ask(parent, text))
                return false;
        }
    return true;
}
