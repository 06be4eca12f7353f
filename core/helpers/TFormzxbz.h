#pragma once
// "在线技术支持": the deployment's support contacts, read from the [Support]
// section of the program's settings file.

#include <QString>
#include <QStringList>
#include <QWidget>

class QProgressBar;

struct SupportContacts {
    QStringList lines;   // Line1..Line4, empty lines left out
    QString address;     // Url: the support web address
    QString link1;       // QQ1, QQ2: instant-messaging contact links
    QString link2;

    static SupportContacts read(const QString &iniPath);
};

class TFormzxbz : public QWidget {
    Q_OBJECT
public:
    // The opener places the window at ChildFormTop, ChildFormLeft; it frees
    // itself when closed.
    explicit TFormzxbz(QWidget *parent = nullptr);
    ~TFormzxbz() override;

    // "自动升级": only shows the progress bar running and reports completion.
    void runUpgrade();
    void openLink(const QString &link);

private:
    QProgressBar *m_progress;
    SupportContacts m_contacts;
};

// The window while it exists.
inline TFormzxbz *Formzxbz = nullptr;
