#pragma once
// "自动备份路径选择": chooses the folder of the automatic backup made at exit
// and stores it as strautopath.

#include "core/FolderChooser.h"

class QLineEdit;

class TFormqdlj2 : public FolderChooser {
    Q_OBJECT
public:
    TFormqdlj2(QLineEdit *target, QWidget *parent);

protected:
    bool takeFolder(const QString &folder) override;

private:
    QLineEdit *m_target;
};
