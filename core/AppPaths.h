#pragma once
// Everything that lives "beside the program" resolves against the program
// folder: the executable's folder, or the one given by --program-dir.

#include <QString>

namespace AppPaths {
void setProgramDir(const QString &dir);
QString programDir();                       // absolute, without trailing slash
QString programFile(const QString &relative); // programDir() + "/" + relative
QString databaseFile();                      // dat/redazaz.mdb
// File name of the running executable without its last extension.
QString executableBaseName();
QString executableBaseName(const QString &executablePath);
void setExecutableBaseName(const QString &name);
} // namespace AppPaths
