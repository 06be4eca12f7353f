/*
 * Turns the shared service type dialog into a repeating entry form by overriding its showing,
 * event filter and OK step.
 */
#pragma once
// 新增服务类型: adds service types one after another.

#include "basedata/ServiceTypeDialog.h"

class TFormxzfwlx : public ServiceTypeDialog {
    Q_OBJECT
public:
    explicit TFormxzfwlx(QWidget *parent = nullptr);
    void okClick() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearFields();
};
