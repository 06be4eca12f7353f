#pragma once
// "退学管理": the list of drop-outs with its query bar, the refund total and
// the buttons that open the entry dialog TFormbjtx.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;

class TFormtxgl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormtxgl(QWidget *parent = nullptr);
    ~TFormtxgl() override;

    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    // DBGrid1 and the status bar sb1 ("总记录数", count, "总金额", refund total) come with the list window

    void BitBtn8Click(); // 查询
    void BitBtn1Click(); // 新增
    void BitBtn2Click(); // 修改
    void BitBtn4Click(); // 删除
    void BitBtn5Click(); // 导出Excel

protected:
    void closeEvent(QCloseEvent *e) override;
    void firstShown() override;
};

inline TFormtxgl *Formtxgl = nullptr;
