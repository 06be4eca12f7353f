#pragma once
// "新增教练": enters coaches one after another; each save inserts the row,
// stores the chosen photo, presets the next coach and refreshes the list.

#include "basedata/CoachDialog.h"

class TFormxzjl : public CoachDialog {
    Q_OBJECT
public:
    explicit TFormxzjl(QWidget *owner = nullptr);

    void saveClick() override;
    // The ">>>" beside 车牌号码: the vehicle pick list.
    void vehicleClick();
    // The fields of a new coach: number, today's dates, everything else empty.
    void resetForNew();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void prepareNext();
    void presetNumber();
    bool m_shown = false;
};
