#pragma once
// 服务类型信息: the service types with new, modify, delete and export.

#include "core/ListWindow.h"

class QLineEdit;
class QPushButton;

class TFormfwlx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormfwlx(QWidget *parent = nullptr);
    ~TFormfwlx() override;

    QLineEdit *Edit2;     // 名称(助记符)
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 修改
    QPushButton *BitBtn4; // 删除
    QPushButton *BitBtn5; // 导出Excel
    QPushButton *BitBtn6; // 返回

    void searchClick();
    void newClick();
    void modifyClick();
    void deleteClick();
    void exportClick();

protected:
    void firstShown() override;
};

inline TFormfwlx *Formfwlx = nullptr;
