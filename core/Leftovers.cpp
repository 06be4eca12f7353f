/*
 * Deletes, by fixed path, whatever an interrupted step left behind; a path with no file is passed
 * over, since the results of the removals are ignored.
 */
#include "core/Leftovers.h"

#include "core/AppPaths.h"
#include "core/AutoBackup.h"
#include "core/DatabaseBackup.h"
#include "core/DatabaseKey.h"
#include "core/IniFile.h"
#include "core/Schema.h"
#include "core/TGlobal.h"
#include "core/helpers/DurableFile.h"

#include <QFile>

void Leftovers::removeAtStart()
{
    const QString database = AppPaths::databaseFile();
    for (const QString &file : {DatabaseBackup::restoreCopy(), Schema::unfinishedFile(database),
                                DurableFile::tempOf(AutoBackup::recordFile(database)),
                                DurableFile::tempOf(Schema::undoneFile(database)),
                                DatabaseBackup::partialCopy(DatabaseBackup::defaultFolder())}) {
        QFile::remove(file);
        // Tried for each path, record files included; where no such journal exists the call merely
        // returns false.
        QFile::remove(file + QStringLiteral("-journal"));
    }
    IniFile::removeLeftovers(TGlobal::settingsFile());
    DatabaseKey::removeLeftovers();
}
