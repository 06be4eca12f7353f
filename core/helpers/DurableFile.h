#pragma once
// Files that must survive a power cut or a kill at any moment: written beside
// their place, synced, and put in place by one rename whose folder is synced.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace DurableFile {
// Flushes a file's contents to the disk.
bool sync(const QString &file);
// Where write() puts the data before the rename: file + ".tmp".
QString tempOf(const QString &file);
// Writes data to tempOf(file) with the permissions, syncs it and renames it
// over file; false (and file untouched) when any step fails.
bool write(const QString &file, const QByteArray &data,
           QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);
// Renames from over to (replacing it) and syncs the folder, so that after a
// crash the folder holds one or the other, whole.
bool replace(const QString &from, const QString &to);
// Copies src into a file of a name no other file has, before + six characters
// + after, with src's permissions, every write checked and the copy synced.
// The new file, or an empty text (and nothing left) when a step fails.
QString copyToNew(const QString &src, const QString &before, const QString &after);
enum class Taken { Yes, Exists, Failed };
// Renames from to to only when no file has that name yet, so that of two
// processes after one name at once one gets it and the other is told.
Taken renameNew(const QString &from, const QString &to);
} // namespace DurableFile
