#pragma once
// "使用单位设置": the school name of the settings file and the expense types
// the expense vouchers offer.

#include "core/EntryDialog.h"

class DbGrid;
class QLineEdit;

class TFormdwmcsz : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormdwmcsz(QWidget *owner = nullptr);

    void saveSchoolName();
    void saveExpenseType();
    void deleteExpenseType();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *m_name;
    QLineEdit *m_type;
    DbGrid *m_grid;
};
