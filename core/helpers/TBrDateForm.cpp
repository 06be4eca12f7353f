/*
 * Lets the user pick one day in a modal calendar dialog. The calendar's selected date is the only
 * record of the choice: the year, month and day labels are rewritten from it by showParts()
 * whenever the selection changes, and SelectedDate() reads it back after exec(). The step buttons
 * compute a new date from the selection and pass it to stepTo(), which drops a date outside the
 * permitted range. showEvent() publishes the dialog through the BrDateForm pointer, and finishing
 * the dialog withdraws it.
 */
#include "core/helpers/TBrDateForm.h"

#include "core/FormKit.h"
#include "core/helpers/TypedText.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// Right alignment puts the number next to the 年, 月 or 日 label that follows it, and the minimum
// width keeps the row steady when a month or day goes from one digit to two.
QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumWidth(32);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

TBrDateForm::TBrDateForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("BrDateForm"));
    setWindowTitle(QStringLiteral("选择日期"));
    // a dialog border without the system icons
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // the calendar's own keys stay within the dates a save takes too
    m_calendar->setDateRange(TypedText::firstDate(), TypedText::lastDate());
    // Set after the range, so the calendar already has its limits when it takes the date.
    m_calendar->setSelectedDate(QDate::currentDate());

    QPushButton *priorYear = FormKit::button(this, QStringLiteral("prioryear"), QStringLiteral("上年&P"));
    QPushButton *nextYear = FormKit::button(this, QStringLiteral("nextyear"), QStringLiteral("下年&N"));
    QPushButton *priorMonth = FormKit::button(this, QStringLiteral("PrevMonthBtn"), QStringLiteral("上月&S"));
    QPushButton *nextMonth = FormKit::button(this, QStringLiteral("NextMonthBtn"), QStringLiteral("下月&X"));
    m_ok = FormKit::button(this, QStringLiteral("OKBtn"), QStringLiteral("确定&Y"));
    m_ok->setDefault(true);
    QPushButton *cancel = FormKit::button(this, QStringLiteral("cancelBtn"), QStringLiteral("关闭&C "));

    m_nf = makeLabel(this, "nf");
    m_yf = makeLabel(this, "yf");
    m_rq = makeLabel(this, "rq");

    auto *parts = new QHBoxLayout;
    parts->addStretch();
    parts->addWidget(m_nf);
    parts->addWidget(new QLabel(QStringLiteral("年"), this));
    parts->addWidget(m_yf);
    parts->addWidget(new QLabel(QStringLiteral("月"), this));
    parts->addWidget(m_rq);
    parts->addWidget(new QLabel(QStringLiteral("日"), this));
    parts->addStretch();

    auto *steps = new QHBoxLayout;
    steps->addWidget(priorYear);
    steps->addWidget(priorMonth);
    steps->addWidget(nextMonth);
    steps->addWidget(nextYear);

    auto *closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(m_ok);
    closing->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(parts);
    layout->addWidget(m_calendar);
    layout->addLayout(steps);
    layout->addLayout(closing);

    connect(priorYear, &QPushButton::clicked, this, [this] { stepYears(-1); });
    connect(nextYear, &QPushButton::clicked, this, [this] { stepYears(1); });
    connect(priorMonth, &QPushButton::clicked, this, [this] { stepMonths(-1); });
    connect(nextMonth, &QPushButton::clicked, this, [this] { stepMonths(1); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TBrDateForm::showParts);
    // a double click (or Enter) on a day returns that day
    connect(m_calendar, &QCalendarWidget::activated, m_ok, &QPushButton::click);
    // accept() and reject() both emit finished. The comparison leaves the pointer alone if another
    // picker has been shown since and has taken it over.
    connect(this, &QDialog::finished, this, [this] {
        if (BrDateForm == this)
            BrDateForm = nullptr;
    });

    // The date was selected before selectionChanged was connected, so the labels have to be filled
    // once by hand.
    showParts();
}

QDate TBrDateForm::SelectedDate() const
{
    return m_calendar->selectedDate();
}

// QDate clamps the day to the new month's (or year's) last day: 31 March one
// month back is the end of February, 29 February one year on is the 28th.
void TBrDateForm::stepYears(int years)
{
    stepTo(m_calendar->selectedDate().addYears(years));
}

// Counts from the selected day, not from the month on view. Clamping is not undone by stepping
// back: 31 March 2023 one month back is 28 February, and one month forward from there is 28 March.
void TBrDateForm::stepMonths(int months)
{
    stepTo(m_calendar->selectedDate().addMonths(months));
}

// A step past the dates a save takes stays where it is, rather than landing
// on the range's first or last day with another month and day.
void TBrDateForm::stepTo(const QDate &d)
{
    if (!TypedText::inDateRange(d))
        return;
    m_calendar->setSelectedDate(d);
    // The month on view is separate from the selection, so it is turned to the new date
    // explicitly.
    m_calendar->setCurrentPage(d.year(), d.month());
}

void TBrDateForm::showParts()
{
    const QDate d = m_calendar->selectedDate();
    m_nf->setText(QString::number(d.year()));
    m_yf->setText(QString::number(d.month()));
    m_rq->setText(QString::number(d.day()));
}

void TBrDateForm::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    BrDateForm = this;
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // move() places a window by its frame, so the frame's rectangle is centred, not the client
        // area. availableGeometry() leaves out taskbars and docks.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    showParts();
    // With the focus here the arrow keys move between days as soon as the dialog is up.
    m_calendar->setFocus();
}

void TBrDateForm::keyPressEvent(QKeyEvent *e)
{
    // Enter is answered here in full, because QDialog would click its default button for the same
    // key. A hidden dialog gets the focus change but no click. Other keys go on to QDialog, where
    // Escape rejects.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        m_ok->setFocus();
        if (isVisible())
            m_ok->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
