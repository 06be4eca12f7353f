#pragma once
// Operator window "用户管理": the list of operators, the three edits of the
// pending row and the password change.

#include "core/OperatorEditor.h"

#include <QWidget>

class DbGrid;
class QLineEdit;
class QPushButton;

// The stored code of the grid row last clicked.
inline QString SelectedOperatorCode;

class Tuserfm : public QWidget {
    Q_OBJECT
public:
    explicit Tuserfm(QWidget *parent = nullptr);
    ~Tuserfm() override;

    QLineEdit *DBEdit1; // code
    QLineEdit *DBEdit2; // name
    QLineEdit *DBEdit3; // operator id
    DbGrid *DBGrid1;
    QPushButton *BitBtn1; // 新增
    QPushButton *BitBtn2; // 修改
    QPushButton *BitBtn3; // 删除
    QPushButton *BitBtn4; // 取消
    QPushButton *BitBtn5; // 保存
    QPushButton *BitBtn6; // 密码修改
    QPushButton *BitBtn7; // 返回

    OperatorEditor &editor() { return m_editor; }

    void newClick();
    void modifyClick();
    void deleteClick();
    void cancelClick();
    void saveClick();
    void passwordClick();
    void returnClick();
    // A grid row chosen by the operator.
    void gridClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void startNew();
    void loadCurrentRow();
    void applyCodeRule();
    void setEditsWritable(bool writable);
    void textTyped();
    void reopenList(const QString &locateCode = QString());
    // Something typed that no save has stored yet.
    bool hasTyped() const;
    // true when nothing typed would be lost, or the operator agreed to drop it.
    bool mayDropTyped();
    // Whether the grid's current row is the one being typed.
    bool onPendingRow() const;
    // Puts the grid back on the row being typed.
    void backToPendingRow();

    OperatorEditor m_editor;
    bool m_shown = false;
};

inline Tuserfm *userfm = nullptr;
