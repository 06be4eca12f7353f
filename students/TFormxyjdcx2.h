#pragma once
// "学员进度查询信息": the students of one coach (subject two or three) in the
// register, opened modally from the coach gallery with the coach's name.

#include <QDialog>

class DbGrid;
class PanelBar;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormxyjdcx2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormxyjdcx2(QWidget *owner = nullptr);
    ~TFormxyjdcx2() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton6;
    QPushButton *BitBtn3; // hidden: open the current student's record
    DbGrid *DBGrid1;
    PanelBar *sb1; // "记录数：", the count

    void spSkinButton1Click(); // 查询, with its date checks
    void BitBtn3Click();       // 详细信息 / double click
    void spSkinButton6Click(); // 导出Excel

protected:
    void showEvent(QShowEvent *e) override;

private:
    void runQuery();
    void showCount();
    bool m_shown = false;
};

// The coach gallery's double click: the window on the coach's students,
// shown modally and freed; the student list qcxxyx is closed afterwards.
void OpenCoachStudentsProgress(const QString &coachName, QWidget *owner = nullptr);
