#pragma once
// A status bar of fixed panels, each a label named "<bar>_<index>", the way
// the list windows show their captions, counts and totals.

#include <QStatusBar>
#include <QStringList>

class QLabel;

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    // texts: the panels' initial texts, one panel each.
    StatusPanels(const QString &objectName, const QStringList &texts, QWidget *parent = nullptr);

    QString text(int panel) const;
    void setText(int panel, const QString &text);
    int panelCount() const { return int(m_panels.size()); }

private:
    QVector<QLabel *> m_panels;
};
