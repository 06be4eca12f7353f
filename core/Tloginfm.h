#pragma once
// The login dialog the main window runs once after it is first shown.
// Three counted failures, a cancel or a database that cannot be opened end
// the program (LoginSucceeded stays false).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFormmainjx;

class Tloginfm : public QDialog {
    Q_OBJECT
public:
    explicit Tloginfm(QWidget *parent = nullptr);
    ~Tloginfm() override;

    // One attempt with the fields as they stand (the button "登录").
    void attemptLogin();
    int failedAttempts() const { return m_failures; }
    bool loginAttempted() const { return LoginAttempted; }

    static constexpr int MaxFailures = 3;

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    TFormmainjx *mainWindow() const;
    void runAttempt();
    void codeReturnPressed();
    void passwordReturnPressed();
    void exitClicked();
    void conversionStarted();
    void conversionFinished();
    void conversionUnfinished(const QStringList &why);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4; // shown while an earlier version's database is converted
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    QString CurrentOperatorPassword;
    bool LoginAttempted = false;
    int m_failures = 0;
};
