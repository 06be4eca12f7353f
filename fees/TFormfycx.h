#pragma once
// "费用信息管理": the receipts hub. Lists receipt headers with their count and
// total, the lines of the receipt clicked, opens the fee receipt window for a
// new or a stored receipt, exports both lists and opens the statistics dialogs.

#include "fees/FeeQueries.h"

#include <QStyledItemDelegate>
#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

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

class TFormfycx : public QWidget {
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
    DbGrid *DBGrid1; // receipts, qfycx
    DbGrid *DBGrid2; // lines, qfymx
    QLabel *StatusPanel[4];

    void queryClick();
    void newReceiptClick();
    void modifyClick();
    void exportReceiptsClick();
    void exportLinesClick();
    void statsClick();
    void lineQueryClick();
    void newExpenseClick();
    void gridCellClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    ReceiptFilter filter() const;
    FeeQueries m_queries;
    bool m_shown = false;
};

inline TFormfycx *Formfycx = nullptr;
