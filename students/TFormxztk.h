#pragma once
// "新增退款": records the refund of the current student of the refund list
// (qtkcx stays open on him while the dialog is shown).

#include "core/EntryDialog.h"

class QLineEdit;
class QPushButton;

class TFormxztk : public EntryDialog {
    Q_OBJECT
public:
    explicit TFormxztk(QWidget *owner = nullptr);

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *spSkinButton1, *spSkinButton2;

    void spSkinButton2Click(); // 确定

};
