/*
 * Asks for file names through Qt's own file dialog and checks the answer for writing. Both ask
 * functions go through runDialog, which returns an empty text when the dialog is cancelled. The
 * save dialog does not ask about existing files, so a caller has confirmOverwrite for that, and
 * whyNotWritable to explain a file that could not be written.
 */
#include "core/helpers/FileDialog.h"

#include "core/Msg.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

namespace {

// The file list's type and date columns in Chinese, whatever the system's
// locale: the file system model writes them in that locale.
class ChineseColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Column 2 of the file system model is the type and column 3 the date. Only their displayed
    // text is replaced; other roles and columns pass through. The suffix is what follows the last
    // dot, so "a.tar.gz" is shown as "GZ 文件".
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && (index.column() == 2 || index.column() == 3))
            if (auto *files = qobject_cast<QFileSystemModel *>(sourceModel())) {
                const QFileInfo info = files->fileInfo(mapToSource(index));
                if (index.column() == 3)
                    return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
                if (info.isDir())
                    return QStringLiteral("文件夹");
                return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
            }
        return QIdentityProxyModel::data(index, role);
    }
};

QString runDialog(QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix,
                  bool save, const QString &dir = QString())
{
    QFileDialog dlg(parent, caption, dir);
    dlg.setObjectName(save ? QStringLiteral("exportSaveDialog") : QStringLiteral("openDialog"));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setNameFilter(filter);
    // Added to a name typed without a suffix: "list" becomes "list.xls" when it is "xls". Opening
    // passes an empty one.
    dlg.setDefaultSuffix(defaultSuffix);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    prepareFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

} // namespace

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &defaultSuffix)
{
    return runDialog(parent, caption, filter, defaultSuffix, true);
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &dir)
{
    return runDialog(parent, caption, filter, QString(), false, dir);
}

void prepareFileDialog(QFileDialog &dialog)
{
    // The proxy model and the search for the tree view work only on Qt's own dialog, not on the
    // system's.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new ChineseColumns(&dialog));
    // the date is never elided
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
}

// Asks once for each file that exists, and the first refusal ends it with false. When none exists
// the answer is true without a question.
bool confirmOverwrite(QWidget *parent, const QStringList &files, const QString &question)
{
    for (const QString &f : files)
        if (QFileInfo::exists(f)) {
            // A question without %1 is used as it stands, the same for each file.
            const QString text = question.contains(QLatin1String("%1"))
                                   ? question.arg(QDir::toNativeSeparators(QFileInfo(f).fileName()))
                                   : question;
            if (!Msg::ask(parent, text))
                return false;
        }
    return true;
}

// Meant for after a failed write: it finds the likeliest reason and never returns an empty text.
// The folder is checked before any permission. An existing file is judged by its own permission, a
// new one by its folder's. When nothing is found, the last line names the causes that these checks
// cannot see.
QString whyNotWritable(const QString &file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return QStringLiteral("这是一个文件夹，不是文件。");
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹“%1”不存在。").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (!folder.isDir())
        return QStringLiteral("“%1”不是文件夹。").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("文件是只读的，或没有写它的权限。");
    if (!info.exists() && !folder.isWritable())
        return QStringLiteral("没有在文件夹“%1”中建立文件的权限。").arg(QDir::toNativeSeparators(folder.absoluteFilePath()));
    return QStringLiteral("文件正被别的程序使用，或磁盘已满。");
}
