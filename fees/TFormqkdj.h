#pragma once
// "欠款登记": new arrears entries one after another, or a change of one entry
// that has no repayment yet. The ledger prepares the fields and keeps its list
// query prepared; the save re-opens it.

#include "fees/ArrearsService.h"

#include "core/EntryDialog.h"

class QLineEdit;
class QPushButton;

class TFormqkdj : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormqkdj(QWidget *owner = nullptr);

    QLineEdit *Edit1; // 自动单号
    QLineEdit *Edit2; // 手动单号
    QLineEdit *Edit3; // 学员姓名
    QLineEdit *Edit4; // 联系电话
    QLineEdit *Edit5; // 身份证号
    QLineEdit *Edit6; // 摘要
    QLineEdit *Edit7; // 欠款金额
    QLineEdit *Edit8; // 应归还日期
    QLineEdit *Edit9; // 登记日期
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4; // 选择: student, memo, due date, date
    QPushButton *BitBtn5, *BitBtn6;                     // 保存, 返回

    ArrearsEntryForm readForm() const;
    void writeForm(const ArrearsEntryForm &f);
    // The modify: a stored entry's fields and row; its save replaces that entry.
    void loadEntry(const ArrearsEntryForm &f, qint64 row);
    // The row a modify stored the entry under, once saved; 0 before.
    qint64 savedRow() const { return m_mode == SaveMode::Modify ? m_row : 0; }

    void saveClick();
    void pickStudent();
    void pickMemo();

private:
    ArrearsService m_service;
    SaveMode m_mode = SaveMode::New;
    qint64 m_row = 0;
};

// The memo pick list of both arrears dialogs: phrases starting with the
// memo's text; one is taken as it is, several are offered.
void PickMemoPhrase(QWidget *owner, QLineEdit *memo);
