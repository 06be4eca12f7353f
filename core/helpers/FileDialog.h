#pragma once
// The save and open dialogs of the exports and the print preview. The save
// dialog never asks about an existing file itself: the caller asks about the
// name it will really write (a suffix it adds, or every page file of an export).

#include <QString>
#include <QStringList>

class QWidget;

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &filter,
                        const QString &defaultSuffix = QString());
QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter);

// Asks question (with %1 the file's name, when it has one) about every file
// of files that exists; false at the first No.
bool confirmOverwrite(QWidget *parent, const QStringList &files, const QString &question);
