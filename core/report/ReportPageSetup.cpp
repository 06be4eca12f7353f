/*
 * Builds the form for paper, orientation and four margins from a given PageSetup, and reads the
 * edited widgets back into a new one through setup(). Nothing is applied here: the caller runs the
 * dialog, checks that it was accepted and then takes the result. The widgets are the sole state,
 * so setup() returns what they show at the moment of the call.
 */
#include "core/report/ReportPageSetup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>

namespace report {

ReportPageSetup::ReportPageSetup(const PageSetup &s, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cbPaper"));
    m_paper->addItems(paperNames());
    // The match ignores case, so a setup holding "a4" selects the listed "A4" and adds no second
    // entry.
    if (m_paper->findText(s.paper, Qt::MatchFixedString) < 0)
        m_paper->addItem(s.paper); // a custom sheet of the template stays on offer
    m_paper->setCurrentIndex(m_paper->findText(s.paper, Qt::MatchFixedString));
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("cbOrientation"));
    // setup() reads index 1 as landscape, so the order of these two items must stay.
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    m_orientation->setCurrentIndex(s.landscape ? 1 : 0);
    auto margin = [this](const char *name, double value) {
        auto *sp = new QDoubleSpinBox(this);
        sp->setObjectName(QLatin1String(name));
        // Range and decimals come before the value, because setValue() clamps and rounds to them:
        // a margin of 12.34 mm comes back from setup() as 12.3.
        sp->setRange(0, 100);
        sp->setDecimals(1);
        sp->setSuffix(QStringLiteral(" mm"));
        sp->setValue(value);
        return sp;
    };
    m_left = margin("spLeft", s.margins.left());
    m_top = margin("spTop", s.margins.top());
    m_right = margin("spRight", s.margins.right());
    m_bottom = margin("spBottom", s.margins.bottom());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("纸张"), m_paper);
    form->addRow(QStringLiteral("方向"), m_orientation);
    form->addRow(QStringLiteral("左边距"), m_left);
    form->addRow(QStringLiteral("上边距"), m_top);
    form->addRow(QStringLiteral("右边距"), m_right);
    form->addRow(QStringLiteral("下边距"), m_bottom);
    form->addRow(buttons);
}

PageSetup ReportPageSetup::setup() const
{
    return PageSetup{m_paper->currentText(), m_orientation->currentIndex() == 1,
                     QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value())};
}

} // namespace report
