#pragma once
// The print layout of the payment statistics: "交费汇总明细表" over qmthzcx,
// grouped by ID number with per-day totals, group sums and a grand total.
// The layout is the template report/gzsckbbtong1.rmf.

#include <QString>

class QWidget;

class TFormgzsckbbtong1 {
public:
    static QString templateFile();
    // Shows the preview; returns when it is closed. False with *error when
    // the template or its dataset cannot be read.
    static bool preview(QWidget *parent, QString *error);
};
