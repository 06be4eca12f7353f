#pragma once
// "数据备份与恢复": manual backup of the database file, restore for admin, and
// the folder of the automatic backup made at exit.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormxtbf : public QWidget {
    Q_OBJECT
public:
    explicit TFormxtbf(QWidget *parent = nullptr);
    ~TFormxtbf() override;

    QRadioButton *RadioButton1; // 备份到系统默认路径
    QRadioButton *RadioButton2; // 备份到指定路径
    QRadioButton *RadioButton3; // 数据恢复时需选择的源数据路径
    QLineEdit *Edit1;           // backup folder
    QPushButton *SpeedButton1;  // "..." of the backup folder
    QLabel *Label2;             // caption of the restore file
    QLineEdit *Edit2;           // restore file
    QPushButton *SpeedButton2;  // "..." of the restore file
    QPushButton *BitBtn1;       // 备份
    QPushButton *BitBtn2;       // 恢复
    QPushButton *BitBtn3;       // 返回
    QGroupBox *GroupBox1;
    QLineEdit *Edit3;           // 自动备份目录
    QPushButton *BitBtn4;       // 选择备份目录

    void chooseDefault();
    void chooseFolder();
    void chooseRestore();
    void backupClick();
    void restoreClick();
    void returnClick();
    void folderButtonClick();
    void restoreFileButtonClick();
    void autoFolderButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateRestoreFileButton();
    bool m_shown = false;
    bool m_admin = false;
};

inline TFormxtbf *Formxtbf = nullptr;
