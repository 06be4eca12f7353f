#pragma once
// The frame the vehicle list windows share: a plate and date-range query bar,
// 查询 / 新增 / 修改 / 删除 / 导出Excel / 返回, a grid over the window's
// data-module list and a status bar "记录数：" with the row count.

#include "core/QueryModel.h"

#include <QDate>
#include <QWidget>

class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class VehicleRecordList : public QWidget {
    Q_OBJECT
public:
    ~VehicleRecordList() override;

    QLineEdit *Edit1; // plate
    QLineEdit *Edit2; // date from
    QLineEdit *Edit3; // date to
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 修改
    QPushButton *BitBtn4; // 删除
    QPushButton *BitBtn5; // 导出Excel
    QPushButton *BitBtn6; // 返回
    DbGrid *DBGrid1;
    QStatusBar *StatusBar1;

    db::Query &list() const { return m_list; }
    // The second panel of the status bar.
    QString rowCountText() const;

    void queryClick();
    void newClick();
    virtual void modifyClick();
    virtual void deleteClick();
    void exportClick();
    void returnClick();
    void gridClick();
    // Shows the reopened list and its count.
    void listChanged();

protected:
    struct Labels {
        QString plate;
        QString from;
        QString to = QStringLiteral("到");
    };
    VehicleRecordList(const QString &objectName, const QString &caption, db::Query &list,
                      const QVector<GridColumn> &columns, const Labels &labels, QWidget *parent);

    // The list the window opens on, with the filter fields preset.
    virtual void openDefault() = 0;
    // The filtered list; invalid dates set no bound.
    virtual void runQuery(const QString &plate, const QDate &from, const QDate &to) = 0;
    virtual void runNewDialog() = 0;
    // Shows the modify dialog filled from the list's current row.
    virtual void runModifyDialog() = 0;
    virtual void removeRecord(qint64 iid) = 0;

    bool listHasRows() const;
    void relocateSelectedRow();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closed = false;
    db::Query &m_list;
    QLabel *m_count;
    bool m_shown = false;
};
