#pragma once
// "退学管理" entry dialog: records or changes one drop-out and previews the
// drop-out notice. The list that opens it shares qtxcx, which a save re-opens.

#include "core/report/ReportEngine.h"
#include "students/DropOutService.h"

#include "core/EntryDialog.h"

class DbGrid;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormbjtx : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormbjtx(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QPlainTextEdit *Memo1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7;

    // The list's grid, refreshed after a save re-opened qtxcx.
    void setListGrid(DbGrid *grid) { m_listGrid = grid; }

    DropOutForm readForm() const;

    void BitBtn1Click(); // 重填
    void BitBtn2Click(); // 保存
    void BitBtn4Click(); // student look-up
    void BitBtn6Click(); // 打印预览
    void BitBtn7Click(); // 报表设计

private:
    void fillFromStudentRow();
    QWidget *fieldOf(DropOuts::Field f) const;

    DbGrid *m_listGrid = nullptr;
    // rmkdst: keeps the last template it loaded
    report::ReportEngine m_report;
};
