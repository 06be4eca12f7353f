#pragma once
// "退学管理": the list of drop-outs with its query bar, the refund total and
// the buttons that open the entry dialog TFormbjtx.

#include <QWidget>

class DbGrid;
class QLineEdit;
class QPushButton;
class StatusPanels;

class TFormtxgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormtxgl(QWidget *parent = nullptr);
    ~TFormtxgl() override;

    QLineEdit *Edit1, *Edit2, *Edit3;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7, *BitBtn8;
    DbGrid *DBGrid1;
    StatusPanels *sb1;

    void BitBtn8Click(); // 查询
    void BitBtn1Click(); // 新增
    void BitBtn2Click(); // 修改
    void BitBtn4Click(); // 删除
    void BitBtn5Click(); // 导出Excel

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    bool listHasRows() const;
    bool m_shown = false;
};

inline TFormtxgl *Formtxgl = nullptr;
