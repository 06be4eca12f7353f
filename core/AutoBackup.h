#pragma once
// The copy of the database the main window leaves on every exit: one file per
// hour, named after the hour, a later exit in that hour replacing it.

#include <QDateTime>
#include <QString>
#include <functional>

namespace AutoBackup {
// The folder a first start sets, relative so that it is the program folder's
// own: a copy of the folder backs up into its copy.
QString defaultFolder();
// The folder setting an exit backs up into: strautopath, the default when blank.
QString folderSetting();
// Beside the database: which files of the hour in folders outside its
// program folder this database wrote, so that a backup of another database
// (two program folders sharing a backup folder) is never replaced.
QString recordFile(const QString &databaseFile);
// folder + "/" + yyyyMMddHH + "redazaz.mdb"
QString fileName(const QString &folder, const QDateTime &now);
// folder + "/" + yyyyMMddHHmmss + "redazaz.mdb": the database as it was
// before a restore or an initialisation, a file no exit replaces.
QString momentFileName(const QString &folder, const QDateTime &now);

// The program folder a database belongs to: the folder of its dat folder.
QString programFolderOf(const QString &databaseFile);
// Whether folder, its links resolved, is programFolder or lies inside it.
bool isInside(const QString &folder, const QString &programFolder);
// What strautopath stores for a chosen or typed folder: relative when it lies
// inside the program folder ("." for the folder itself), else absolute.
QString settingFor(const QString &folder);
// Why the text cannot be stored as strautopath; empty when it can.
QString settingRefusal(const QString &text);
// The setting a start makes of the stored one: blank is the default, a folder
// inside this program folder relative, and a folder inside another program
// folder (a copy of a folder whose setting an earlier release stored
// absolute) the same folder inside this one; told then says so.
QString ownSetting(const QString &stored, QString *told);

// Why a copy must not replace the hour's backup; empty when it may.
using CopyCheck = std::function<QString(const QString &copy)>;
// A relative folder is taken inside the program folder.
// Creates the folder (one level) when missing and copies the database file
// into it, replacing the file of that hour only with a copy that is whole and
// passes check, and only when that file is this database's own backup: any
// file in a folder inside its program folder, one it recorded elsewhere. Of
// two exits after one name at once only one takes it. Copies earlier exits
// left unfinished there are removed. Returns the file written, or an empty
// text when no backup was made; problem then says why (it stays empty when
// there is no folder set or no database to copy).
QString run(const QString &databaseFile, const QString &folder, const QDateTime &now, QString *problem = nullptr,
            const CopyCheck &check = {});
// Copies the database file as it is into the folder under momentFileName.
// Returns the file written, or an empty text: problem then says why (it stays
// empty when there is no database to copy).
QString keep(const QString &databaseFile, const QString &folder, const QDateTime &now, QString *problem);
} // namespace AutoBackup
