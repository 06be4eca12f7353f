#pragma once
// "编辑合格率": enters a new pass-rate record or changes one.

#include "students/PassRateRecords.h"

#include "core/EntryDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormxzhgl : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxzhgl(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *edjh;
    QComboBox *ComboBox1, *ComboBox2;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QPushButton *ini, *comsl; // hidden steps

    void iniClick();   // clear for a new record
    void comslClick(); // failed count and rate from total and passed
    void BitBtn2Click(); // 保存
    void BitBtn4Click(); // coach pick
    // Fills the fields from the list's current record, as "修改" does.
    void loadFrom(const db::Query &list);

private:
    PassRateRecords::Record readRecord() const;
    bool m_recomputing = false;
    QVariant m_iid; // the row "修改" opened; null for a new record
};
