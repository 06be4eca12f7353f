#pragma once
// Asks for the password of an operator being saved. Both buttons just close:
// the caller takes whatever was typed.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The text typed in the dialog, read by the operator window right after it closes.
inline QString NewOperatorPassword;

class TDialogfm : public QDialog {
    Q_OBJECT
public:
    explicit TDialogfm(QWidget *parent = nullptr);

    QLabel *Label3;      // "用户代号：" + code, set by the caller
    QLineEdit *Edit1;    // the password
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
