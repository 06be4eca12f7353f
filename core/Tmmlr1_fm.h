#pragma once
// Asks for the old password and the new one twice. On "确定" the accepted texts
// go to OldPasswordInput and NewPasswordInput; the caller checks and stores.

#include <QDialog>

class QLineEdit;
class QPushButton;
class QStatusBar;

inline QString OldPasswordInput;
inline QString NewPasswordInput;

class Tmmlr1_fm : public QDialog {
    Q_OBJECT
public:
    explicit Tmmlr1_fm(QWidget *parent = nullptr);

    QLineEdit *Edit1; // old password
    QLineEdit *Edit2; // new password
    QLineEdit *Edit3; // new password again
    QPushButton *BitBtn1; // 确定
    QStatusBar *StatusBar1;

    // The checks of "确定"; on success the inputs are taken and the dialog closes.
    void confirm();
    // The pop-up item "退出".
    void quit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
