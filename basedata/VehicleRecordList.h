#pragma once
// The list windows of the vehicles and their records: a plate and date-range
// query bar, 查询 / 新增 / 修改 / 删除 / 导出Excel / 返回, a grid over the
// window's data-module list and a status bar "记录数：" with the row count.

#include "core/ListWindow.h"
#include "core/QueryModel.h"

#include <QDate>

class QLineEdit;
class QPushButton;

class VehicleRecordList : public ListWindow {
    Q_OBJECT
public:
    QLineEdit *Edit1; // plate
    QLineEdit *Edit2; // date from
    QLineEdit *Edit3; // date to
    QPushButton *BitBtn1; // 查询
    QPushButton *BitBtn2; // 新增
    QPushButton *BitBtn3; // 修改
    QPushButton *BitBtn4; // 删除
    QPushButton *BitBtn5; // 导出Excel
    QPushButton *BitBtn6; // 返回

    // The second panel of the status bar.
    QString rowCountText() const;
    // A closed list counts as no rows.
    void refreshTotals() override;

    void queryClick();
    void newClick();
    virtual void modifyClick();
    virtual void deleteClick();
    void exportClick();
    void returnClick();

protected:
    struct Labels {
        QString plate;
        QString from;
        QString to = QStringLiteral("到");
    };
    VehicleRecordList(const QString &objectName, const QString &caption, ListMember list,
                      const QVector<GridColumn> &columns, const Labels &labels, QWidget *parent);

    // The list the window opens on, with the filter fields preset.
    virtual void openDefault() = 0;
    // The filtered list; invalid dates set no bound.
    virtual void runQuery(const QString &plate, const QDate &from, const QDate &to) = 0;
    // Run their dialog through runDialog(); the modify dialog filled from the list's current row.
    virtual void runNewDialog() = 0;
    virtual void runModifyDialog() = 0;
    virtual void removeRecord(qint64 iid) = 0;

    void firstShown() override;
};
