#pragma once
// The folder chooser both backup-folder dialogs are made of: the folders of
// the file system, the database files of the chosen folder, "新建文件夹" and
// "确定&Y". A folder that cannot be written is refused.

#include <QDialog>
#include <functional>

class QFileSystemModel;
class QLabel;
class QListView;
class QPushButton;
class QTreeView;

class FolderChooser : public QDialog {
    Q_OBJECT
public:
    FolderChooser(const QString &caption, const QString &hint, const QString &messageTitle, QWidget *parent);

    QTreeView *DirectoryListBox1;
    QListView *FileListBox1;
    QLabel *Label1; // the hint
    QPushButton *NewFolderBtn; // 新建文件夹
    QPushButton *OKBtn;        // 确定&Y

    QString currentFolder() const { return m_current; }
    void setCurrentFolder(const QString &folder);

    // Asks for the new folder's name; tests replace it.
    std::function<QString(QWidget *)> askFolderName;

    void newFolderClick();
    void okClick();

protected:
    // Takes the chosen folder; false keeps the dialog open.
    virtual bool takeFolder(const QString &folder) = 0;

private:
    QFileSystemModel *m_dirs;
    QFileSystemModel *m_files;
    QString m_current;
    QString m_messageTitle;
};
