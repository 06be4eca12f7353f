#pragma once
// "学员汇总查询信息": the legacy student table jx_xyb with many criteria.

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormxyhzcx : public QWidget {
    Q_OBJECT
public:
    explicit TFormxyhzcx(QWidget *parent = nullptr);
    ~TFormxyhzcx() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3;
    QRadioButton *rbb1, *rbb2, *rbb3;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton6;
    DbGrid *DBGrid1;
    QLabel *countLabel;

    void spSkinButton1Click(); // 查询
    void spSkinButton6Click(); // 导出Excel

protected:
    void showEvent(QShowEvent *e) override;

private:
    bool m_shown = false;
};

inline TFormxyhzcx *Formxyhzcx = nullptr;
