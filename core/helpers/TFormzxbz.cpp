/*
 * Shows support texts and a contact address read from the settings file, with buttons for opening
 * links and for an upgrade check. SupportContacts::read() gathers the values once, in the
 * constructor, and the widgets and click handlers work from that copy. The upgrade button plays a
 * timed progress bar and ends with a message. The page deletes itself on close, and the Formzxbz
 * pointer refers to it from construction until destruction.
 */
#include "core/helpers/TFormzxbz.h"

#include "core/IniFile.h"
#include "core/Msg.h"
#include "core/TGlobal.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>

SupportContacts SupportContacts::read(const QString &iniPath)
{
    static const QString section = QStringLiteral("Support");
    IniFile ini;
    ini.load(iniPath);
    SupportContacts c;
    const QString defaults[4] = {QStringLiteral("如在使用中遇到问题，请与软件供应商联系。"), QString(), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        // The defaults give Line1 a general sentence and the other lines nothing, so a settings
        // file without this section still yields one line. Empty lines are dropped and the rest
        // close up: with only Line1 and Line3 filled, the list has two entries, shown as Label1
        // and Label2.
        const QString line = ini.value(section, QStringLiteral("Line%1").arg(i + 1), defaults[i]);
        if (!line.isEmpty())
            c.lines.append(line);
    }
    c.address = ini.value(section, QStringLiteral("Url"), QString());
    c.link1 = ini.value(section, QStringLiteral("QQ1"), QString());
    c.link2 = ini.value(section, QStringLiteral("QQ2"), QString());
    return c;
}

TFormzxbz::TFormzxbz(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Formzxbz"));
    setWindowTitle(QStringLiteral("在线技术支持"));
    // Closing frees the page, so it must be created with new, and nobody may keep using a pointer
    // to it after close().
    setAttribute(Qt::WA_DeleteOnClose);
    Formzxbz = this;

    // The page can be built before the global settings exist; the path is then empty.
    m_contacts = SupportContacts::read(GlobalSettings ? GlobalSettings->SettingsFilePath : QString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    for (int i = 0; i < m_contacts.lines.size(); ++i) {
        auto *l = new QLabel(m_contacts.lines[i], this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    auto *address = new QLineEdit(m_contacts.address, this);
    // room for the whole address and for the texts to read as lines, not a column
    address->setMinimumWidth(qMax(fontMetrics().horizontalAdvance(m_contacts.address) + 16,
                                  fontMetrics().averageCharWidth() * 56));
    address->setObjectName(QStringLiteral("Edit1"));
    // Read-only still allows the address to be selected and copied.
    address->setReadOnly(true);
    layout->addWidget(address);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    layout->addWidget(m_progress);

    auto *qq1 = new QPushButton(QStringLiteral("QQ联系"), this);
    qq1->setObjectName(QStringLiteral("BitBtn1"));
    qq1->hide();
    auto *qq2 = new QPushButton(QStringLiteral("QQ联系"), this);
    qq2->setObjectName(QStringLiteral("BitBtn2"));
    qq2->hide();
    auto *upgrade = new QPushButton(QStringLiteral("自动升级"), this);
    upgrade->setObjectName(QStringLiteral("BitBtn3"));
    auto *back = new QPushButton(QStringLiteral("返回"), this);
    back->setObjectName(QStringLiteral("BitBtn4"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(qq1);
    buttons->addWidget(qq2);
    buttons->addWidget(upgrade);
    buttons->addWidget(back);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(qq1, &QPushButton::clicked, this, [this] { openLink(m_contacts.link1); });
    connect(qq2, &QPushButton::clicked, this, [this] { openLink(m_contacts.link2); });
    connect(upgrade, &QPushButton::clicked, this, &TFormzxbz::runUpgrade);
    connect(back, &QPushButton::clicked, this, &QWidget::close);
}

TFormzxbz::~TFormzxbz()
{
    // A newer page may have taken the pointer over by now, and then it must stay.
    if (Formzxbz == this)
        Formzxbz = nullptr;
}

void TFormzxbz::openLink(const QString &link)
{
    // An empty link does nothing. fromUserInput() also accepts an address typed without its
    // scheme.
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(link));
}

// Nothing is fetched or changed; the waits block on purpose, as the page always did.
void TFormzxbz::runUpgrade()
{
    // Each step waits first and then moves the bar; a negative position hides it instead.
    auto step = [this](int waitMs, int position) {
        if (waitMs > 0)
            QThread::msleep(waitMs);
        if (position >= 0)
            m_progress->setValue(position);
        else
            m_progress->hide();
        // The sleep blocks the event loop, so without this call the bar would not be repainted
        // between steps.
        QCoreApplication::processEvents();
    };
    m_progress->setMaximum(100);
    m_progress->setValue(0);
    m_progress->show();
    // Gets the empty bar painted before the first wait.
    QCoreApplication::processEvents();
    // The waits add up to 2000 + 1000 + 700 + 500 ms, so the message comes after about 4.2
    // seconds. The last one leaves the full bar visible for half a second.
    step(2000, 30);
    step(1000, 60);
    step(700, 100);
    step(500, -1);
    // nothing was upgraded: never report that something was
    Msg::show(this, QStringLiteral("没有可用的升级，当前已是最新版本！"));
}
