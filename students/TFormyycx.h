#pragma once
// 学员约考查询: the students due for a first booking or a retake of subject 2
// or 3, rebuilt into jx_yyksb and listed through qyycx.

#include "core/DbGrid.h"
#include "core/ListWindow.h"
#include "students/ExamBookingService.h"

#include <QDate>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TFormyycx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormyycx(QWidget *parent = nullptr);

    QLineEdit *Edit1;      // waiting days
    QComboBox *ComboBox1;  // 科目名称
    QComboBox *ComboBox2;  // 是否补考
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;
    QProgressBar *pg1;

    void queryClick();
    void exportClick();
    void studentClick();
    void bookedClick();

    // The day the waiting periods are counted to; invalid: the current date.
    QDate today;

    // A closed list counts no rows.
    void refreshTotals() override;

protected:
    void firstShown() override;
    void closeEvent(QCloseEvent *e) override;

private:
    ExamBookingService m_service;
};

inline TFormyycx *Formyycx = nullptr;

// The booking lists over qyycx: a window's setup, and the student's columns
// every one of them shows first.
ListWindow::Setup BookingListSetup(const QString &objectName, const QString &title);
QVector<GridColumn> BookingStudentColumns();

// 学员信息 of both booking windows: the record editor on the student of the
// booking list's current row; nothing on a closed or empty list.
void OpenBookingListStudent(QWidget *owner, ExamBookingService &service);
