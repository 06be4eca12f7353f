#pragma once
// Page setup of the preview: paper, orientation and margins.

#include "core/report/ReportEngine.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

namespace report {

class ReportPageSetup : public QDialog {
    Q_OBJECT
public:
    explicit ReportPageSetup(const PageSetup &s, QWidget *parent = nullptr);
    PageSetup setup() const;

private:
    QComboBox *m_paper = nullptr;
    QComboBox *m_orientation = nullptr;
    QDoubleSpinBox *m_left = nullptr, *m_top = nullptr, *m_right = nullptr, *m_bottom = nullptr;
};

} // namespace report
