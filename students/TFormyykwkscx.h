#pragma once
// 已约考未考试学员记录: every booked subject-2 or subject-3 exam without a
// result yet, one row per exam, in jx_yyksb through qyycx.

#include "students/ExamBookingService.h"

#include <QDialog>

class DbGrid;
class PanelBar;
class QComboBox;
class QProgressBar;
class QPushButton;

class TFormyykwkscx : public QDialog {
    Q_OBJECT
public:
    explicit TFormyykwkscx(QWidget *parent = nullptr);

    QComboBox *ComboBox1; // 科目名称
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    QProgressBar *pg1;
    DbGrid *DBGrid1;
    PanelBar *sb1; // "总记录数：", count

    void queryClick();
    void exportClick();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    ExamBookingService m_service;
    bool m_shown = false;
};
