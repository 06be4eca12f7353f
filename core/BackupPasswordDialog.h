#pragma once
// Asks for the database password a backup was made with, when the current
// one does not open it. The password is shown as "*" and kept nowhere.

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

class BackupPasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupPasswordDialog(QWidget *parent = nullptr);

    QLineEdit *Edit1;     // the password
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    // Shows the dialog; the typed password, or nullopt on cancel.
    static std::optional<QString> ask(QWidget *parent);
};
