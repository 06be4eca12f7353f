#pragma once
// The one date picker every ">>>" button opens. It always starts on today:
// callers write the result into their edit, they never feed the edit's date in.

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;

class TBrDateForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrDateForm(QWidget *owner = nullptr);

    QDate SelectedDate() const;

    // Step buttons, also called by tests.
    void stepYears(int years);
    void stepMonths(int months);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void stepTo(const QDate &d);
    void showParts();

    QCalendarWidget *m_calendar;
    QLabel *m_nf;
    QLabel *m_yf;
    QLabel *m_rq;
    QPushButton *m_ok;
};

// The program-wide instance while a picker is shown (nullptr otherwise).
inline TBrDateForm *BrDateForm = nullptr;
