#pragma once
// "到期提示信息": insurance and inspection records due within the lead days,
// and their processed flag.

#include <QModelIndex>
#include <QWidget>

class DbGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Query;
}

class TFormdqts : public QWidget {
    Q_OBJECT
public:
    explicit TFormdqts(QWidget *parent = nullptr);
    ~TFormdqts() override;

    QTabWidget *PageControl1;
    // 保险到期
    QLineEdit *Edit1;
    QComboBox *ComboBox1;
    QPushButton *BitBtn1;  // 查询
    QPushButton *BitBtn2;  // 导出Excel
    QPushButton *BitBtn3;  // 返回
    QPushButton *BitBtn4;  // 处理
    QPushButton *BitBtn5;  // 取消处理
    DbGrid *DBGrid1;
    // 年审到期 (tab hidden)
    QLineEdit *Edit2;
    QPushButton *BitBtn6;  // 查询
    QPushButton *BitBtn7;  // 导出Excel
    QPushButton *BitBtn8;  // 返回
    DbGrid *DBGrid2;
    // 年检到期
    QLineEdit *Edit3;
    QComboBox *ComboBox2;
    QPushButton *BitBtn9;  // 查询
    QPushButton *BitBtn10; // 导出Excel
    QPushButton *BitBtn11; // 返回
    QPushButton *BitBtn12; // 处理
    QPushButton *BitBtn13; // 取消处理
    DbGrid *DBGrid3;
    // 短信发送 (tab hidden, no actions)
    QPushButton *BitBtn14;
    QPushButton *BitBtn15;

    void insuranceQuery();
    void reviewQuery();
    void inspectionQuery();
    void insuranceProcess(bool processed);
    void inspectionProcess(bool processed);
    void insuranceExport();
    void reviewExport();
    void inspectionExport();

    // Rows whose sfcl is "是" are drawn in red.
    static bool isProcessedRow(const QModelIndex &index);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void closeLists();
    bool m_closed = false;
    // The lead days of a page as the due limit; "0" when empty.
    QDate dueLimit(QLineEdit *edit);
    bool m_shown = false;
};

inline TFormdqts *Formdqts = nullptr;
