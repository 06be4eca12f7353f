/*
 * Builds the labels once in the constructor; a text's position in texts is the index that text()
 * and setText() take afterwards.
 */
#include "students/StatusPanels.h"

#include <QLabel>

StatusPanels::StatusPanels(const QString &objectName, const QStringList &texts, QWidget *parent) : QStatusBar(parent)
{
    setObjectName(objectName);
    setSizeGripEnabled(false);
    for (int i = 0; i < texts.size(); ++i) {
        auto *l = new QLabel(texts.at(i), this);
        l->setObjectName(objectName + QLatin1Char('_') + QString::number(i));
        l->setMinimumWidth(100);
        addWidget(l);
        m_panels.append(l);
    }
}

QString StatusPanels::text(int panel) const
{
    // An index out of range yields a null pointer here, so it reads as an empty string.
    return m_panels.value(panel) ? m_panels.value(panel)->text() : QString();
}

void StatusPanels::setText(int panel, const QString &text)
{
    if (QLabel *l = m_panels.value(panel))
        l->setText(text);
}
