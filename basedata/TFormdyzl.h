#pragma once
// 导入资料信息: fills the service types and learner-vehicle types from
// workbooks laid out like the samples in excel/dygs.

#include "basedata/BaseDataImport.h"

#include <QDialog>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class TFormdyzl : public QDialog {
    Q_OBJECT
public:
    explicit TFormdyzl(QWidget *parent = nullptr);

    QProgressBar *pg1;
    QFileDialog *op1;
    // present but not shown
    QPushButton *BitBtn1; // 导入学员信息: the service types
    QPushButton *BitBtn2; // 导入学习车型信息
    QLabel *Label3;       // 导入学员信息格式
    QLabel *Label4;       // 学习车型导入格式
    QPushButton *BitBtn3; // 返回

    void importClick(BaseDataImport::Kind kind);
    static void openSample(BaseDataImport::Kind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
