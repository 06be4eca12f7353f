#pragma once
// "费用信息管理": the receipts hub. Lists receipt headers with their count and
// total, the lines of the receipt under the cursor, opens the fee receipt window for a
// new or a stored receipt, exports both lists and opens the statistics dialogs.

#include "core/ListWindow.h"
#include "fees/FeeQueries.h"

#include <QStyledItemDelegate>

class QComboBox;

// Draws the rows of voided receipts (sfzf "是") in red.
class VoidedReceiptDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VoidedReceiptDelegate(DbGrid *grid);
    QColor rowColor(int row) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DbGrid *m_grid;
};

class TFormfycx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormfycx(QWidget *parent = nullptr);
    ~TFormfycx() override;

    QLineEdit *Edit1; // 单据日期从
    QLineEdit *Edit2; // 到
    QLineEdit *Edit3; // 身份证号或姓名或车型
    QComboBox *ComboBox1; // 是否补考费
    QPushButton *BitBtn1, *BitBtn2; // ">>>" of the dates
    QPushButton *BitBtn3;  // 查询
    QPushButton *BitBtn4;  // 学员收费新增
    QPushButton *BitBtn5;  // 修改
    QPushButton *BitBtn6;  // 导出汇总
    QPushButton *BitBtn7;  // 导出明细
    QPushButton *BitBtn8;  // 交费统计
    QPushButton *BitBtn9;  // 费用明费查询
    QPushButton *BitBtn10; // 返回
    QPushButton *BitBtn11; // 费用支出新增, not shown
    // DBGrid1: receipts, qfycx
    DbGrid *DBGrid2; // lines, qfymx
    // StatusBar1: "记录数：", count, "总金额：", total

    void queryClick();
    void newReceiptClick();
    void modifyClick();
    void exportReceiptsClick();
    void exportLinesClick();
    void statsClick();
    void lineQueryClick();
    void newExpenseClick();

    // Count and total of the receipts listed.
    void refreshTotals() override;

protected:
    void firstShown() override;
    // The lines of the receipt under the cursor.
    void showCurrentRow() override;

private:
    ReceiptFilter filter() const;
    // The list and the lines of its first receipt, for the filter as it stands.
    void openList();
    // The lower grid on the lines of the receipt under the cursor.
    void loadLines();

    FeeQueries m_queries;
    ReceiptFilter m_listed; // the conditions the list was last opened with
};

inline TFormfycx *Formfycx = nullptr;
