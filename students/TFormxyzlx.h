#pragma once
// 学员信息查询: the student register list with its criteria, the photo of the
// clicked student, the editor openers, export and the register print.

#include "core/ListWindow.h"
#include "students/RegisterQuery.h"

#include <optional>

class DbGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormxyzlx : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxyzlx(QWidget *parent = nullptr);
    ~TFormxyzlx() override;

    // Handlers, as the controls call them.
    void BitBtn1Click();        // default list ("全部")
    void ComboBox1Change();     // criterion chosen
    void spSkinButton1Click();  // 查询
    void spSkinButton11Click(); // 高级查询
    void spSkinButton3Click();  // 新增
    void BitBtn2Click();        // 修改 / double click
    void DBGrid1CellClick();    // current row: remember the student, show the photo
    void spSkinButton6Click();  // 导出Excel
    void spSkinButton8Click();  // 打印

    // The register print up to the report: fills xjx_dyb and prepares qxdy.
    // False (and nothing to print) on a closed or empty list or a refused value.
    bool preparePrint(QString *error);

    DbGrid *grid() const { return m_grid; }
    int shownCount() const;
    // The count, by its own statement: the list loads its rows as the grid asks.
    void refreshTotals() override;

protected:
    void firstShown() override;
    // The photo and SelectedStudentId follow the current row.
    void showCurrentRow() override;

private:
    void setCount(int n);
    void runList(const RegisterQuery::Statement &s);
    void recount();

    QComboBox *m_criteria;
    QLabel *m_valueLabel;
    QLineEdit *m_value;
    QPushButton *m_dateButton;
    DbGrid *m_grid;
    QLabel *m_photo;
    std::optional<RegisterQuery::Statement> m_statement; // what the list shows
};

inline TFormxyzlx *Formxyzlx = nullptr;
