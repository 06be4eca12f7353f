#pragma once
// 费用名称设置: fee items with unit, price and pinyin initials.

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;

class TFormfymcgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormfymcgl(QWidget *parent = nullptr);
    ~TFormfymcgl() override;

    void refresh(); // "刷新"
    void save();    // "保存"
    void remove();  // "删除"
    void modify();  // "修改"

protected:
    void showEvent(QShowEvent *e) override;

private:
    void fillUnits(QComboBox *combo);
    void openList();
    void clearEdits();

    DbGrid *m_grid;
    QLineEdit *m_name;
    QLineEdit *m_initials;
    QComboBox *m_unit;
    QLineEdit *m_price;
    QLabel *m_count;
};

inline TFormfymcgl *Formfymcgl = nullptr;
