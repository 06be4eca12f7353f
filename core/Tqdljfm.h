#pragma once
// "确定路径": chooses the manual backup folder and writes it into the backup
// window's folder field.

#include "core/FolderChooser.h"

class QLineEdit;

class Tqdljfm : public FolderChooser {
    Q_OBJECT
public:
    Tqdljfm(QLineEdit *target, QWidget *parent);

protected:
    bool takeFolder(const QString &folder) override;

private:
    QLineEdit *m_target;
};
