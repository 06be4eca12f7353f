#pragma once
// "体检办理": looks students of the register up and prints their
// physical-examination certificates and licence application forms.

#include "students/ExamForms.h"

#include "core/ListWindow.h"

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

class TFormxyzlsl : public ListWindow {
    Q_OBJECT
public:
    explicit TFormxyzlsl(QWidget *parent = nullptr);
    ~TFormxyzlsl() override;

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *BitBtn1, *BitBtn2;
    QPushButton *spSkinButton1, *FileToolButton10, *spSkinMenuButton1, *spSkinButton2;
    QMenu *ViewMenu1, *ViewMenu2;
    QAction *N7, *N8, *N2, *N1, *N9;        // certificate
    QAction *N3, *N4, *MenuItem1, *MenuItem2, *N6; // application form

    // Where the hidden workbook items send each filled sheet; the default
    // printer unless a caller (a test) puts something else here.
    std::function<void(const Spreadsheet &)> sheetPrinter;

    void spSkinButton1Click(); // 查询
    // Buffer, then preview; all: every student of the list.
    void printForm(ExamForms::Form form, bool all);
    void designForm(ExamForms::Form form);
    void printSheets(ExamForms::Sheet sheet);

protected:
    void firstShown() override;
};

inline TFormxyzlsl *Formxyzlsl = nullptr;
