#pragma once
// Rights window "用户授权管理": grants and revokes menu items for an operator
// code. The changes apply at that operator's next login.

#include "core/OperatorRights.h"

#include <QWidget>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tyhsqglfm : public QWidget {
    Q_OBJECT
public:
    explicit Tyhsqglfm(QWidget *parent = nullptr);
    ~Tyhsqglfm() override;

    QComboBox *ComboBox1;
    QLineEdit *Edit1;
    DbGrid *Look1; // 主要功能
    DbGrid *look3; // 相关子功能
    DbGrid *Look2; // 当前使用功能
    QLabel *Label1; // caption of Look1
    QLabel *Label3; // caption of look3
    QLabel *Label2; // caption of Look2
    QLabel *Label4; // what the chosen operator will have
    QPushButton *SB1;
    QPushButton *sb2;
    QPushButton *SB3;
    QPushButton *SB4;
    QPushButton *BitBtn1; // 关闭[&C]

    // The list whose caption is red: SB1 acts on it.
    DbGrid *activeList() const { return m_active; }

    void chooseCode();
    void enterList(DbGrid *list);
    void grantClick();
    void grantAllClick();
    void revokeClick();
    void revokeAllClick();
    void look1DoubleClick();
    void look3DoubleClick();
    void closeClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString code() const;
    void requireCode();
    // admin keeps every function: neither grants nor revokes apply to him.
    void refuseSuperUser();
    void reopenGrants();
    void reopenSubFunctions();
    void grantCurrentMain();
    void grantCurrentSub();

    OperatorRights m_rights;
    DbGrid *m_active = nullptr;
    bool m_shown = false;
};

inline Tyhsqglfm *yhsqglfm = nullptr;
