#pragma once
// 学员考试次数查询: per student how many slots of each subject are dated,
// rebuilt into x_kscsb and listed through qcscx.

#include "core/ListWindow.h"
#include "students/AttemptCountService.h"

class DbGrid;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormxycscx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxycscx(QWidget *parent = nullptr);

    QLineEdit *Edit1;         // 学员姓名或身份证号
    QLineEdit *Edit2, *Edit3; // 报名日期从, 到
    QPushButton *BitBtn4, *BitBtn5; // ">>>"
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3; // 统计, 导出, 返回
    QProgressBar *pg1;
    DbGrid *DBGrid2; // the list grid, by its own name

    void countClick();
    void exportClick();
    bool counting() const { return m_counting; }

protected:
    void firstShown() override;
    void closeEvent(QCloseEvent *e) override;

private:
    AttemptCountService m_service;
    bool m_counting = false;
};

inline TFormxycscx *Formxycscx = nullptr;
