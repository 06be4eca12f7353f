#pragma once
// "系统初始化": empties the working tables after a question.

#include <QWidget>

class QProgressBar;
class QPushButton;

class TFormcsh : public QWidget {
    Q_OBJECT
public:
    explicit TFormcsh(QWidget *parent = nullptr);
    ~TFormcsh() override;

    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1; // 初始化
    QPushButton *BitBtn2; // 返回

    void initClick();
    void returnClick();
};

inline TFormcsh *Formcsh = nullptr;
