#pragma once
// The file dialogs of the program: Qt's own dialog, so it looks and reads the
// same under every desktop and system language. Its texts come from the
// Chinese translation the application loads; the type and date columns are
// written by the program itself (a folder, an "XLS 文件", yyyy-MM-dd HH:mm).

#include <QString>

class QFileDialog;
class QWidget;

namespace FileDialog {

// Makes a dialog a caller set up itself the program's dialog.
void prepare(QFileDialog &dialog);
// The chosen file, or an empty text when the operator cancelled.
QString openFile(QWidget *parent, const QString &caption, const QString &filter, const QString &dir = QString());
QString saveFile(QWidget *parent, const QString &caption, const QString &filter, const QString &dir = QString());

} // namespace FileDialog
