#pragma once
// 班型设置: class types and their tuition.

#include <QWidget>

class DbGrid;
class QLineEdit;

class TFormbjgl : public QWidget {
    Q_OBJECT
public:
    explicit TFormbjgl(QWidget *parent = nullptr);
    ~TFormbjgl() override;

    void openList();
    void save();   // "保存"
    void remove(); // "删除"

protected:
    void showEvent(QShowEvent *e) override;

private:
    DbGrid *m_grid;
    QLineEdit *m_name;
    QLineEdit *m_amount;
};

inline TFormbjgl *Formbjgl = nullptr;
