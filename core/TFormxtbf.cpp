/*
 * Builds a fixed-size window that backs the database up to a folder, restores it from a file and
 * edits the automatic backup folder. The radio buttons decide which fields are enabled; the click
 * handlers check the choice, hand the work to DatabaseBackup and turn its Result into a message.
 * The first showing reads the operator's rights and fills the paths, so CurrentOperatorCode must
 * be set by then. The automatic folder is edited in Edit3 and goes back to GlobalSettings on
 * closing.
 */
#include "core/TFormxtbf.h"

#include "core/AutoBackup.h"
#include "core/helpers/FileDialog.h"

#include "core/AppPaths.h"
#include "core/BackupPasswordDialog.h"
#include "core/DatabaseBackup.h"
#include "core/LoginState.h"
#include "core/Msg.h"
#include "core/TFormqdlj2.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/Tqdljfm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using DatabaseBackup::Result;

namespace {
const QString Title = QStringLiteral("提示");
}

TFormxtbf::TFormxtbf(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formxtbf"));
    // Closing also deletes the window, so a pointer kept elsewhere is stale afterwards; the
    // destructor clears Formxtbf for that reason.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("数据备份与恢复"));

    auto *lay = new QVBoxLayout(this);
    RadioButton1 = new QRadioButton(QStringLiteral("备份到系统默认路径"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("备份到指定路径"), this);
    RadioButton3 = new QRadioButton(QStringLiteral("数据恢复时需选择的源数据路径"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton1->setChecked(true);
    lay->addWidget(RadioButton1);
    lay->addWidget(RadioButton2);
    lay->addWidget(RadioButton3);

    auto *fields = new QGridLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Typing in the backup folder passes through eventFilter; the other two fields take keys
    // unfiltered.
    Edit1->installEventFilter(this);
    SpeedButton1 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SpeedButton2 = new QPushButton(QStringLiteral("..."), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *b : {SpeedButton1, SpeedButton2}) {
        // a small button beside its field, as wide as its dots need
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 4 * b->fontMetrics().averageCharWidth());
        b->setAutoDefault(false);
    }
    Label2 = new QLabel(QStringLiteral("源数据:"), this);
    fields->addWidget(new QLabel(QStringLiteral("路径:"), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(SpeedButton1, 0, 2);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(SpeedButton2, 1, 2);
    lay->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("备份"), this);
    BitBtn2 = new QPushButton(QStringLiteral("恢复"), this);
    BitBtn3 = new QPushButton(QStringLiteral("返回"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addStretch();
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    lay->addLayout(buttons);

    GroupBox1 = new QGroupBox(QStringLiteral("自动备份目录设置(退出软件时，会自动备份到指定的目录下)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *group = new QHBoxLayout(GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    BitBtn4 = new QPushButton(QStringLiteral("选择备份目录"), GroupBox1);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    group->addWidget(new QLabel(QStringLiteral("自动备份目录"), GroupBox1));
    group->addWidget(Edit3, 1);
    group->addWidget(BitBtn4);
    lay->addWidget(GroupBox1);
    // a window of fixed size, as large as its texts and a full folder path need
    for (QLineEdit *e : {Edit1, Edit2, Edit3})
        e->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    lay->setSizeConstraint(QLayout::SetFixedSize);

    // The handlers check their own button with setChecked, which emits toggled but not clicked.
    // Connecting to clicked therefore keeps them from being run a second time by their own call.
    connect(RadioButton1, &QRadioButton::clicked, this, &TFormxtbf::chooseDefault);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFormxtbf::chooseFolder);
    connect(RadioButton3, &QRadioButton::clicked, this, &TFormxtbf::chooseRestore);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormxtbf::backupClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormxtbf::restoreClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormxtbf::returnClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormxtbf::folderButtonClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormxtbf::restoreFileButtonClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormxtbf::autoFolderButtonClick);
    // This signal comes for focus changes in the whole application, not just in this window. With
    // this as the receiver, Qt drops the connection when the window is destroyed.
    connect(qApp, &QApplication::focusChanged, this, &TFormxtbf::updateRestoreFileButton);

    // Brings the enabled states into line with the button checked above; setChecked alone did not
    // run the handler, as it was not connected yet.
    chooseDefault();
}

TFormxtbf::~TFormxtbf()
{
    // Cleared only when it points here, so that the end of one window cannot wipe the pointer to
    // another.
    if (Formxtbf == this)
        Formxtbf = nullptr;
}

void TFormxtbf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window hidden and shown again gets another show event; returning here keeps the paths the
    // user has entered since.
    if (m_shown)
        return;
    m_shown = true;
    Edit1->setText(DatabaseBackup::defaultFolder());
    // Must come before updateRestoreFileButton, which reads m_admin. The value is taken once and
    // steers visibility only; restoreClick asks for the rights again.
    m_admin = DatabaseBackup::isAdmin(CurrentOperatorCode);
    RadioButton3->setVisible(m_admin);
    Label2->setVisible(m_admin);
    Edit2->setVisible(m_admin);
    BitBtn2->setVisible(m_admin);
    updateRestoreFileButton();
    if (GlobalSettings) {
        // An empty setting gets the default in memory first, so that the field shows it and the
        // save below writes it to the file.
        if (GlobalSettings->strautopath.isEmpty())
            GlobalSettings->strautopath = AutoBackup::defaultFolder();
        Edit3->setText(GlobalSettings->strautopath);
        GlobalSettings->SaveSettingsSaying(this);
    }
}

void TFormxtbf::closeEvent(QCloseEvent *event)
{
    // An empty field leaves the stored folder alone. A refused one is reported together with the
    // folder that stays in force, and the window closes all the same.
    if (GlobalSettings && !Edit3->text().isEmpty()) {
        const QString refusal = AutoBackup::settingRefusal(Edit3->text());
        if (refusal.isEmpty()) {
            // The text goes through settingFor, as in the chooser, so typed and chosen folders are
            // stored in the same form.
            GlobalSettings->strautopath = AutoBackup::settingFor(Edit3->text());
            GlobalSettings->SaveSettingsSaying(this);
        } else {
            Msg::info(this,
                      refusal + QStringLiteral("\n自动备份目录仍是：") + QDir::toNativeSeparators(GlobalSettings->strautopath),
                      Title);
        }
    }
    QWidget::closeEvent(event);
}

void TFormxtbf::updateRestoreFileButton()
{
    QWidget *f = QApplication::focusWidget();
    // The button counts as well as its field: a click on it can take the focus from Edit2, and
    // with the first test alone the button would vanish before the click was complete.
    SpeedButton2->setVisible(m_admin && (f == Edit2 || f == SpeedButton2));
}

void TFormxtbf::chooseDefault()
{
    RadioButton1->setChecked(true);
    // Going back to the default replaces a folder typed earlier. The locked field then holds the
    // path that backupClick reads.
    Edit1->setText(DatabaseBackup::defaultFolder());
    Edit1->setEnabled(false);
    SpeedButton1->setEnabled(false);
    Edit2->setEnabled(false);
}

void TFormxtbf::chooseFolder()
{
    RadioButton2->setChecked(true);
    // Enabled before setFocus at the end, since a disabled widget cannot take the focus. The
    // default path stays in the field as a starting text.
    Edit1->setEnabled(true);
    SpeedButton1->setEnabled(true);
    Edit2->setEnabled(false);
    Edit1->setFocus();
}

void TFormxtbf::chooseRestore()
{
    RadioButton3->setChecked(true);
    Edit2->setEnabled(true);
    Edit1->setEnabled(false);
    // For the admin this also brings up SpeedButton2, because the focus change runs
    // updateRestoreFileButton.
    Edit2->setFocus();
}

void TFormxtbf::backupClick()
{
    Msg::guard(this, [this] {
        // No return follows Msg::fail here or in restoreClick: the steps below count on it leaving
        // the lambda.
        if (RadioButton3->isChecked())
            Msg::fail(this, QStringLiteral("请您先选择备份路径！"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Result r;
        try {
            // One call serves both backup choices, because chooseDefault has put the default
            // folder into Edit1.
            r = DatabaseBackup::backup(*dbhouse, Edit1->text());
        } catch (...) {
            // Override cursors are stacked, so each set needs its own restore. Without this one,
            // an exception would leave the wait cursor over the whole application.
            QApplication::restoreOverrideCursor();
            throw;
        }
        // Restored before the switch, so that the message boxes appear with the normal cursor.
        QApplication::restoreOverrideCursor();
        switch (r) {
        case Result::NoFolder:
            Msg::info(this, QStringLiteral("路径不存在，不能备份！"), Title);
            return;
        case Result::DataFolder:
            Msg::info(this, QStringLiteral("备份路径不对，不能备份！"), Title);
            return;
        case Result::Ok:
            Msg::info(this, QStringLiteral("数据备份完毕"), Title);
            // Only success closes the window; after the other results it stays open for another
            // folder or another try.
            returnClick();
            return;
        default:
            Msg::info(this, QStringLiteral("数据备份出错，请确定退出了所有应用程序！"), Title);
            return;
        }
    });
}

void TFormxtbf::restoreClick()
{
    Msg::guard(this, [this] {
        // Asked afresh instead of reading m_admin, which dates from the first showing. A hidden
        // button alone would not stop a direct call of this public method.
        if (!DatabaseBackup::isAdmin(CurrentOperatorCode))
            return;
        // Both conditions are needed: Edit2 keeps its text when another radio button is chosen, so
        // a filled field does not prove that restoring is selected.
        if (!RadioButton3->isChecked() || Edit2->text().isEmpty())
            Msg::fail(this, QStringLiteral("请您先选择需恢复的源数据路径！"));
        if (!Msg::askDestructive(this,
                      QStringLiteral("您确定要恢复数据吗?数据如果被恢复,则原有的数据将被覆盖,且不可重新恢复!"),
                      Title))
            return;
        QString detail;
        // The password dialog is handed over as a callback, so restore decides whether and when it
        // opens. The detail text is filled by the same call and must be read after it.
        const Result r = DatabaseBackup::restore(
            *dbhouse, Edit2->text(), CurrentOperatorCode, [this] { return BackupPasswordDialog::ask(this); }, &detail);
        // The line break belongs to the detail: "abc" becomes a second line "abc", while an empty
        // detail adds no blank line.
        const QString withDetail = detail.isEmpty() ? QString() : QLatin1Char('\n') + detail;
        switch (r) {
        case Result::NotAdmin:
        // The user cancelled, so no box follows and the window stays open.
        case Result::Cancelled:
            return;
        case Result::NoSource:
            Msg::info(this, QStringLiteral("以前备份的路径或文件找不到,不能恢复！"), Title);
            return;
        case Result::SourceIsDatabase:
            Msg::info(this, QStringLiteral("以前备份的路径或文件不对，不能备份！"), Title);
            return;
        // Here the detail names what the file lacks, so it gets its own label instead of
        // withDetail.
        case Result::NotOurs:
            Msg::info(this,
                      QStringLiteral("所选文件不是本系统的数据库，不能恢复！")
                          + (detail.isEmpty() ? QString() : QStringLiteral("\n缺少：") + detail),
                      Title);
            return;
        case Result::WrongPassword:
            // a first page damaged beyond reading looks like a wrong key
            Msg::info(this, QStringLiteral("备份文件已损坏，或者密码不对，不能恢复！"), Title);
            return;
        case Result::Damaged:
            Msg::info(this, QStringLiteral("备份文件已损坏，不能恢复！") + withDetail, Title);
            return;
        case Result::NotKept:
            Msg::info(this, QStringLiteral("恢复前的数据不能备份到自动备份目录，没有恢复！") + withDetail, Title);
            return;
        case Result::Ok:
            Msg::info(this, QStringLiteral("数据已经恢复!"), Title);
            returnClick();
            return;
        default:
            Msg::info(nullptr,
                      QStringLiteral("出错!系统恢复数据时,应关闭所有数据表,建议您先退出本系统,再登录进行恢复!"),
                      Title);
            return;
        }
    });
}

void TFormxtbf::returnClick()
{
    // In the MDI area the frame has to be closed; it passes the close on to this form, so
    // closeEvent still stores the folder. Without a frame the form closes itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TFormxtbf::folderButtonClick()
{
    Tqdljfm dlg(Edit1, this);
    const QString start = DatabaseBackup::resolveFolder(Edit1->text());
    // A typed path that is no existing folder would give the chooser nothing to show, so it starts
    // in the program folder instead.
    dlg.setCurrentFolder(QFileInfo(start).isDir() ? start : AppPaths::programDir());
    dlg.exec();
}

void TFormxtbf::restoreFileButtonClick()
{
    const QString file = askOpenFileName(this, QStringLiteral("选择需恢复的数据文件"),
                                         QStringLiteral("数据库文件 (*.mdb);;mdb文件 (*.mdb)"),
                                         DatabaseBackup::defaultFolder());
    // An empty name means nothing was chosen, and the field keeps its earlier file.
    if (!file.isEmpty())
        Edit2->setText(file);
}

void TFormxtbf::autoFolderButtonClick()
{
    TFormqdlj2 dlg(Edit3, this);
    // the folder the exit would back up into, made as the exit makes it, so that it is what the chooser shows
    const QString start = DatabaseBackup::resolveFolder(
        Edit3->text().trimmed().isEmpty() ? AutoBackup::defaultFolder() : Edit3->text());
    // mkdir makes one level only. For D:\a\b with D:\a absent it fails, and the test below falls
    // back to the program folder.
    if (!QFileInfo(start).isDir())
        QDir().mkdir(start);
    dlg.setCurrentFolder(QFileInfo(start).isDir() ? start : AppPaths::programDir());
    dlg.exec();
}

bool TFormxtbf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Editing and moving keys pass first; keys such as the arrows carry no text, and at(0)
        // below needs at least one character.
        if (ke->key() == Qt::Key_Backspace || ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab
            || ke->text().isEmpty())
            return false;
        // "k" and "7" pass; ":" and "\" beep and are swallowed. The limit of 128 is needed because
        // isLetterOrNumber also accepts Chinese characters. Text put in by setText is no key press
        // and is not checked.
        const QChar c = ke->text().at(0);
        if (ke->text().size() == 1 && c.unicode() < 128 && c.isLetterOrNumber())
            return false;
        QApplication::beep();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
