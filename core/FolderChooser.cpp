/*
 * Shows the folder tree with the *.mdb files of the current folder beside it, and lets the
 * operator pick a folder or make a new one. A move in the tree or a call to setCurrentFolder()
 * updates m_current and points the file list at it; both button handlers then work from m_current.
 * OK closes the dialog only when the checks pass and the subclass's takeFolder() agrees.
 */
#include "core/FolderChooser.h"

#include "core/DatabaseBackup.h"
#include "core/IniFile.h"
#include "core/Msg.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

FolderChooser::FolderChooser(const QString &caption, const QString &hint, const QString &messageTitle,
                             QWidget *parent)
    : QDialog(parent), m_messageTitle(messageTitle)
{
    setWindowTitle(caption);
    resize(520, 380);
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_dirs->setRootPath(QDir::rootPath());
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters({QStringLiteral("*.mdb")});
    // Files that don't match the filter are hidden; by default the model would show them greyed
    // out.
    m_files->setNameFilterDisables(false);

    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_dirs);
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    FileListBox1 = new QListView(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setModel(m_files);
    FileListBox1->setSelectionMode(QAbstractItemView::NoSelection);

    Label1 = new QLabel(hint, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    NewFolderBtn = new QPushButton(QStringLiteral("新建文件夹"), this);
    NewFolderBtn->setObjectName(QStringLiteral("NewFolderBtn"));
    OKBtn = new QPushButton(QStringLiteral("确定&Y"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // Push buttons in a QDialog are auto-default, so without this Enter in the tree could press
    // one.
    NewFolderBtn->setAutoDefault(false);
    OKBtn->setAutoDefault(false);

    auto *lay = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    lists->addWidget(DirectoryListBox1, 3);
    lists->addWidget(FileListBox1, 2);
    lay->addLayout(lists, 1);
    lay->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(NewFolderBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    lay->addLayout(buttons);

    askFolderName = [](QWidget *owner) {
        return QInputDialog::getText(owner, QStringLiteral("新建文件夹"), QStringLiteral("新文件夹名称："));
    };

    // Must come after setModel(), which gives the view a new selection model; setting another
    // model later would lose this connection.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid()) {
                    m_current = m_dirs->filePath(current);
                    FileListBox1->setRootIndex(m_files->setRootPath(m_current));
                }
            });
    connect(NewFolderBtn, &QPushButton::clicked, this, &FolderChooser::newFolderClick);
    connect(OKBtn, &QPushButton::clicked, this, &FolderChooser::okClick);
    setCurrentFolder(QDir::homePath());
}

void FolderChooser::setCurrentFolder(const QString &folder)
{
    m_current = QDir::cleanPath(folder);
    const QModelIndex idx = m_dirs->index(m_current);
    if (idx.isValid()) {
        DirectoryListBox1->setCurrentIndex(idx);
        DirectoryListBox1->scrollTo(idx);
    }
    // Done here as well as in the currentChanged handler, which doesn't run when the folder has no
    // index or is already current.
    FileListBox1->setRootIndex(m_files->setRootPath(m_current));
}

void FolderChooser::newFolderClick()
{
    // A cancelled prompt returns an empty string, so it ends here just like a name of blanks.
    const QString name = askFolderName ? askFolderName(this).trimmed() : QString();
    if (name.isEmpty())
        return;
    QDir(m_current).mkpath(name); // a relative name is made inside the folder shown
    const QModelIndex idx = m_dirs->index(m_current);
    // Expanding only reveals the new folder; m_current stays on its parent, which OK takes until
    // the operator selects the new one.
    if (idx.isValid())
        DirectoryListBox1->expand(idx);
}

void FolderChooser::okClick()
{
    // the settings file keeps a folder on one line
    if (IniFile::oneLine(m_current) != m_current) {
        Msg::error(this, QStringLiteral("文件夹名中有换行符，不能用作备份目录，请另选一个文件夹！"), m_messageTitle);
        return;
    }
    if (!DatabaseBackup::isWritableFolder(m_current)) {
        Msg::error(this, QStringLiteral("软盘不可写，请检查软盘是否写保护!"), m_messageTitle);
        return;
    }
    // Runs last, so a subclass gets only a folder that passed both checks.
    if (takeFolder(m_current))
        accept();
}
