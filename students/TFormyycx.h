#pragma once
// 学员约考查询: the students due for a first booking or a retake of subject 2
// or 3, rebuilt into jx_yyksb and listed through qyycx.

#include "students/ExamBookingService.h"

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

class TFormyycx : public QWidget {
    Q_OBJECT
public:
    explicit TFormyycx(QWidget *parent = nullptr);

    QLineEdit *Edit1;      // waiting days
    QComboBox *ComboBox1;  // 科目名称
    QComboBox *ComboBox2;  // 是否补考
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;
    QProgressBar *pg1;
    DbGrid *DBGrid1;
    QStatusBar *sb1;
    QVector<QLabel *> panels; // "总记录数：", count

    void queryClick();
    void exportClick();
    void studentClick();
    void bookedClick();

    // The day the waiting periods are counted to; invalid: the current date.
    QDate today;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    ExamBookingService m_service;
    bool m_shown = false;
};

inline TFormyycx *Formyycx = nullptr;
