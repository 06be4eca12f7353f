#pragma once
// The save and open dialogs of the program. The save dialog never asks about
// an existing file itself: the caller asks about the name it will really write
// (a suffix it adds, or every page file of an export).
//
// Every one is Qt's own dialog, so it looks and reads the same under every
// desktop and system language: its texts come from the Chinese translation the
// application loads; the type and date columns are written by the program
// itself (a folder, an "XLS 文件", yyyy-MM-dd HH:mm).

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &defaultSuffix = QString());
QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &dir = QString());
// Makes a dialog a caller sets up itself the program's dialog.
void prepareFileDialog(QFileDialog &dialog);

// Asks question (with %1 the file's name, when it has one) about every file
// of files that exists; false at the first No.
bool confirmOverwrite(QWidget *parent, const QStringList &files, const QString &question);

// Why a chosen file cannot be written, in words an operator can act on: its
// folder is missing, it is a folder, it is read-only, the disk is full.
QString whyNotWritable(const QString &file);
