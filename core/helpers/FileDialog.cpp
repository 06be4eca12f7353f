#include "core/helpers/FileDialog.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QIdentityProxyModel>

namespace {

// The file list's type and date columns in Chinese, whatever the system's
// locale: the file system model writes them in that locale.
class ChineseColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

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

QString run(QWidget *parent, const QString &caption, const QString &filter, const QString &dir, bool save)
{
    QFileDialog dlg(parent, caption, dir, filter);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    FileDialog::prepare(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

} // namespace

namespace FileDialog {

void prepare(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new ChineseColumns(&dialog));
    // the date is never elided
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        details->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
}

QString openFile(QWidget *parent, const QString &caption, const QString &filter, const QString &dir)
{
    return run(parent, caption, filter, dir, false);
}

QString saveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &dir)
{
    return run(parent, caption, filter, dir, true);
}

} // namespace FileDialog
