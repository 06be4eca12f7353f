#pragma once
// Program-wide state of the student record editor and the register list.

#include <QString>
#include <functional>

class QWidget;

// false: the editor enters a new student; true: it modifies the loaded one.
inline bool StudentEditMode = false;
// The ID-card number of the student last clicked in the register list.
inline QString SelectedStudentId;

// What the editor hands to the fee receipt window (its hidden "收款录入").
struct FeeReceiptStudent {
    QString xyxm;
    QString sfzh;
    QString bkcx;
    QString lxdh;
};
// Shows the fee receipt window modally, preset on the student. Installed by
// the fees module; while it is empty the hand-off only recomputes the totals.
inline std::function<void(QWidget *owner, const FeeReceiptStudent &student)> StudentFeeReceiptOpener;
