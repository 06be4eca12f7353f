#include "core/AppPaths.h"
#include "core/DatabaseKey.h"
#include "core/Leftovers.h"
#include "core/ProgramLock.h"
#include "core/ProgramLook.h"
#include "core/Schema.h"
#include "core/TFormmainjx.h"
#include "core/TGlobal.h"
#include "core/Tdbhouse.h"
#include "core/helpers/Spreadsheet.h"

#include <QApplication>
#include <QScreen>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <cstdio>
#include <memory>
#include <optional>
#include <iostream>
#include <string>

static int initDatabase()
{
    QString err = Schema::initDatabase(AppPaths::databaseFile(), DatabaseKey::password());
    if (!err.isEmpty()) {
        std::fprintf(stderr, "%s\n", err.toLocal8Bit().constData());
        return 1;
    }
    std::printf("created %s\n", AppPaths::databaseFile().toLocal8Bit().constData());
    return 0;
}

// The new password comes from standard input so it never shows in a process list.
static int changeDatabasePassword()
{
    std::string line;
    std::getline(std::cin, line);
    QString err;
    const std::optional<QString> pw = DatabaseKey::passwordFromInput(QByteArray::fromStdString(line), &err);
    if (pw)
        err = DatabaseKey::changePassword(*pw);
    if (!err.isEmpty()) {
        std::fprintf(stderr, "%s\n", err.toLocal8Bit().constData());
        return 1;
    }
    std::printf("database password changed; kept in %s\n", DatabaseKey::keyFile().toLocal8Bit().constData());
    return 0;
}

// The maintenance options run without a display.
static bool wantsWindows(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--init-database" || a == "--change-db-password" || a == "--help" || a == "-h")
            return false;
    }
    return true;
}

int main(int argc, char *argv[])
{
    // started by the program itself to read one workbook, before any window
    if (const int rc = Spreadsheet::serveReader(argc, argv); rc >= 0)
        return rc;
    std::unique_ptr<QCoreApplication> core;
    if (wantsWindows(argc, argv))
        core = std::make_unique<QApplication>(argc, argv);
    else
        core = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *core;
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption programDir(QStringLiteral("program-dir"),
                                  QStringLiteral("Program folder (default: the executable's folder)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption init(QStringLiteral("init-database"),
                            QStringLiteral("Create dat/redazaz.mdb when it does not exist, then exit."));
    QCommandLineOption rekey(QStringLiteral("change-db-password"),
                             QStringLiteral("Read a new database password from standard input, re-key the database, then exit."));
    parser.addOptions({programDir, init, rekey});
    parser.process(app);
    if (parser.isSet(programDir))
        AppPaths::setProgramDir(parser.value(programDir));
    // a new database may go into a program folder still to be made
    if (parser.isSet(init))
        QDir().mkpath(AppPaths::programFile(QStringLiteral("dat")));
    // held until the process ends: no second program and no second step on this folder
    ProgramLock lock;
    const bool windows = wantsWindows(argc, argv);
    if (windows)
        PrepareApplication(static_cast<QApplication &>(app));
    if (!lock.acquireOrSay(windows))
        return 1;
    Leftovers::removeAtStart();
    if (parser.isSet(init))
        return initDatabase();
    if (parser.isSet(rekey))
        return changeDatabasePassword();

    GlobalSettings = new TGlobal();
    // The main window comes before the data module and must not touch the
    // database; its first showing starts the login one second later.
    Formmainjx = new TFormmainjx();
    // Without a window manager "maximised" means nothing: fill the screen ourselves.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        Formmainjx->setGeometry(screen->availableGeometry());
    Formmainjx->showMaximized();
    dbhouse = new Tdbhouse();
    int rc = QApplication::exec();
    delete GlobalSettings; // saves once more, after the close handler's backup
    GlobalSettings = nullptr;
    delete Formmainjx;
    delete dbhouse;
    dbhouse = nullptr;
    return rc;
}
