/*
 * Works out the program folder and the executable's base name and keeps both in file-level
 * strings, filled on first use unless a setter came first.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString g_programDir;
QString g_exeBase;
}

void AppPaths::setProgramDir(const QString &dir)
{
    // Made absolute at once, so that a later change of the working directory does not move the
    // program folder.
    g_programDir = QDir(dir).absolutePath();
}

QString AppPaths::programDir()
{
    // Without an application object there is no executable path to ask for, hence the working
    // directory.
    if (g_programDir.isEmpty())
        g_programDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                    : QDir::currentPath();
    return g_programDir;
}

QString AppPaths::programFile(const QString &relative)
{
    return programDir() + QLatin1Char('/') + relative;
}

QString AppPaths::databaseFile()
{
    return programFile(QStringLiteral("dat/redazaz.mdb"));
}

QString AppPaths::executableBaseName()
{
    if (g_exeBase.isEmpty()) {
        QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                    : QStringLiteral("devadurudu");
        g_exeBase = executableBaseName(path);
    }
    return g_exeBase;
}

QString AppPaths::executableBaseName(const QString &executablePath)
{
    // only the last extension goes: "fahr.schule-1.0" reads "fahr.schule-1.ini"
    return QFileInfo(executablePath).completeBaseName();
}

void AppPaths::setExecutableBaseName(const QString &name)
{
    // An empty name makes the next executableBaseName() derive it again.
    g_exeBase = name;
}
