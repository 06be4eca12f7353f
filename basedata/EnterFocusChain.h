#pragma once
// Enter in one field of a dialog moves the focus to the next field of the chain.

#include <QObject>
#include <QVector>

class QWidget;

class EnterFocusChain : public QObject {
    Q_OBJECT
public:
    // The chain is owned by the first field; Enter in the last field does nothing.
    static EnterFocusChain *install(const QVector<QWidget *> &fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EnterFocusChain(const QVector<QWidget *> &fields);
    QVector<QWidget *> m_fields;
};
