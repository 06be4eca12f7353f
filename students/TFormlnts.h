#pragma once
// "到期提示": students whose registration runs out soon and who have not
// collected their licence, listed by the main window's own rule; the second
// page keeps the advance days of the settings.

#include "core/Database.h"

#include <QWidget>

class DbGrid;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFormlnts : public QWidget {
    Q_OBJECT
public:
    explicit TFormlnts(QWidget *parent = nullptr);
    ~TFormlnts() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLineEdit *Edit1, *Edit2;
    QPushButton *spSkinButton1, *spSkinButton2, *spSkinButton3, *spSkinButton4;
    QPushButton *spSkinButton5; // 返回
    // Hidden procedure buttons: the query and the record hand-off.
    QPushButton *BitBtn1, *BitBtn2;
    DbGrid *DBGrid1;
    // The window's own list: it opens beside the register and the other
    // student lists without closing them, so it never touches qcxxyx.
    db::Query &list() { return m_list; }

    void BitBtn1Click();        // query, a database error shown
    void runQuery();            // the query itself; throws db::DbError
    void BitBtn2Click();        // open the current student's record
    void spSkinButton2Click();  // 导出Excel
    void spSkinButton3Click();  // 保存

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    db::Query m_list;
    bool m_shown = false;
};

inline TFormlnts *Formlnts = nullptr;

// The tool button "3年快到期查询" and the reminder pop-up: unless the window is
// open already, open it beside the other windows with its list queried at
// once. Failures on the way are ignored.
void OpenExpiryReminderWindow();
