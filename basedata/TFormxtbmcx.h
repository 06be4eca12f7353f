#pragma once
// 系统编码信息管理: searches, deletes and exports the system codes; new codes
// come from the dialog TFormxzxtbm.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;

class TFormxtbmcx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxtbmcx(QWidget *parent = nullptr);
    ~TFormxtbmcx() override;

    QLineEdit *Edit1; // 编码
    QLineEdit *Edit2; // 名称(助记符)
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 删除
    QPushButton *BitBtn4; // 导出Excel
    QPushButton *BitBtn5; // 返回

    void searchClick();
    void newClick();
    void deleteClick();
    void exportClick();

protected:
    void firstShown() override;
};

inline TFormxtbmcx *Formxtbmcx = nullptr;
