/*
 * Drives the date picker dialog and the field button that opens it through the clicks, keys and
 * focus moves a user would make. Controls are looked up by object name, so renaming one in the
 * dialog breaks these tests. Where the dialog runs modally, the action is handed to whenModal
 * before the call that opens it, because that call returns only once the dialog is closed. The
 * picker tests cover stepping, the limits of 1900 and 9999, and how the dialog ends; the field
 * tests cover writing the text, focus and the button's visibility.
 */
#include "core/helpers/DateField.h"
#include "core/helpers/TBrDateForm.h"

#include "ModalHelper.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QCalendarWidget *calendar(QWidget *w)
{
    return w->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
}
QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}
QString label(QWidget *w, const char *name)
{
    QLabel *l = w->findChild<QLabel *>(QString::fromLatin1(name));
    // A missing label gives a text that no expected value equals, so the check fails with a
    // readable message instead of following a null pointer.
    return l ? l->text() : QStringLiteral("<missing>");
}
} // namespace

TEST(DatePicker, OpensOnTodayWithItsControls)
{
    TBrDateForm f;
    f.show();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(f.objectName(), QStringLiteral("BrDateForm"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("选择日期"));
    ASSERT_NE(calendar(&f), nullptr);
    EXPECT_EQ(f.SelectedDate(), today);
    // Set by the form: a QCalendarWidget left alone takes its first weekday from the locale.
    EXPECT_EQ(calendar(&f)->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(label(&f, "nf"), QString::number(today.year()));
    EXPECT_EQ(label(&f, "yf"), QString::number(today.month()));
    EXPECT_EQ(label(&f, "rq"), QString::number(today.day()));
    // The & marks the letter used as the keyboard shortcut. The blank after "关闭&C" belongs to the
    // text and is compared too.
    const std::pair<const char *, const char *> buttons[] = {
        {"prioryear", "上年&P"}, {"nextyear", "下年&N"}, {"PrevMonthBtn", "上月&S"},
        {"NextMonthBtn", "下月&X"}, {"OKBtn", "确定&Y"}, {"cancelBtn", "关闭&C "}};
    for (const auto &[name, text] : buttons) {
        ASSERT_NE(button(&f, name), nullptr) << name;
        EXPECT_EQ(button(&f, name)->text(), QString::fromUtf8(text)) << name;
    }
    EXPECT_TRUE(button(&f, "OKBtn")->isDefault());
    // The global points to the form while it exists; a later test checks that it is null again
    // once the forms are gone.
    EXPECT_EQ(BrDateForm, &f);
}

TEST(DatePicker, StepsMonthsAndYearsKeepingTheDayWherePossible)
{
    struct Case {
        QDate from;
        const char *button;
        QDate expected;
    };
    // A day the target month lacks becomes that month's last day: 31 March 2024 steps back to 29
    // February, and 29 February 2024 steps on to 28 February 2025. A day that fits is kept even at
    // a month's end, so 28 February 1900 steps back to 28 January and not to the 31st.
    const Case cases[] = {
        {QDate(2024, 3, 31), "PrevMonthBtn", QDate(2024, 2, 29)},
        {QDate(2023, 3, 31), "PrevMonthBtn", QDate(2023, 2, 28)},
        {QDate(2024, 1, 31), "NextMonthBtn", QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), "NextMonthBtn", QDate(2023, 2, 28)},
        {QDate(2024, 5, 31), "NextMonthBtn", QDate(2024, 6, 30)},
        {QDate(2024, 12, 15), "NextMonthBtn", QDate(2025, 1, 15)},
        {QDate(2024, 1, 10), "PrevMonthBtn", QDate(2023, 12, 10)},
        {QDate(2024, 5, 5), "prioryear", QDate(2023, 5, 5)},
        {QDate(2024, 5, 5), "nextyear", QDate(2025, 5, 5)},
        {QDate(2024, 2, 29), "nextyear", QDate(2025, 2, 28)},
        {QDate(2024, 2, 29), "prioryear", QDate(2023, 2, 28)},
        // every save takes years 1900 to 9999: a step past them stays on the day shown
        {QDate(1900, 5, 5), "prioryear", QDate(1900, 5, 5)},
        {QDate(1900, 1, 31), "PrevMonthBtn", QDate(1900, 1, 31)},
        {QDate(1900, 1, 1), "PrevMonthBtn", QDate(1900, 1, 1)},
        {QDate(1901, 1, 31), "prioryear", QDate(1900, 1, 31)},
        {QDate(1900, 2, 28), "PrevMonthBtn", QDate(1900, 1, 28)},
        {QDate(9999, 5, 5), "nextyear", QDate(9999, 5, 5)},
        {QDate(9999, 12, 31), "NextMonthBtn", QDate(9999, 12, 31)},
        {QDate(9999, 12, 1), "NextMonthBtn", QDate(9999, 12, 1)},
        {QDate(9998, 12, 31), "nextyear", QDate(9999, 12, 31)},
        {QDate(9999, 11, 30), "NextMonthBtn", QDate(9999, 12, 30)},
    };
    for (const Case &c : cases) {
        TBrDateForm f;
        f.show();
        calendar(&f)->setSelectedDate(c.from);
        QTest::mouseClick(button(&f, c.button), Qt::LeftButton);
        EXPECT_EQ(f.SelectedDate(), c.expected) << c.from.toString(Qt::ISODate).toStdString() << " " << c.button;
        // QCalendarWidget keeps the page shown apart from the selected date, so the page has to be
        // checked as well as the selection and the three labels.
        EXPECT_EQ(calendar(&f)->monthShown(), c.expected.month());
        EXPECT_EQ(calendar(&f)->yearShown(), c.expected.year());
        EXPECT_EQ(label(&f, "nf"), QString::number(c.expected.year()));
        EXPECT_EQ(label(&f, "yf"), QString::number(c.expected.month()));
        EXPECT_EQ(label(&f, "rq"), QString::number(c.expected.day()));
    }
}

// Every save takes years 1900 to 9999: no run of steps and no key of the
// calendar leaves them.
TEST(DatePicker, StaysWithinTheYearsASaveTakes)
{
    // 9,000 presses end on the first and the last year, month and day kept
    const QDate today = QDate::currentDate();
    // addYears turns 29 February into 28 February where the year has none, and neither 1900 nor
    // 9999 is a leap year. The form's own steps end on the same day, so the test also holds when
    // run on a leap day.
    const std::pair<const char *, QDate> runs[] = {{"prioryear", today.addYears(1900 - today.year())},
                                                   {"nextyear", today.addYears(9999 - today.year())}};
    for (const auto &[name, expected] : runs) {
        TBrDateForm f;
        f.show();
        // More presses than the range needs: from 2024 it is 124 steps down to 1900 and 7975 up to
        // 9999. The rest press against the limit and must change nothing.
        for (int i = 0; i < 9000; ++i)
            button(&f, name)->click();
        EXPECT_EQ(f.SelectedDate(), expected) << name;
        EXPECT_EQ(label(&f, "nf"), QString::number(expected.year())) << name;
    }

    // the calendar's own keys
    const std::pair<QDate, std::vector<Qt::Key>> keyed[] = {
        {QDate(1900, 1, 1), {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Home}},
        {QDate(9999, 12, 31), {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}},
    };
    for (const auto &[edge, keys] : keyed) {
        TBrDateForm f;
        ASSERT_TRUE(showActive(&f));
        calendar(&f)->setSelectedDate(edge);
        // Keys go to the item view inside the calendar, which is the part that moves the
        // selection; the calendar widget only contains it.
        QWidget *grid = calendar(&f)->findChild<QAbstractItemView *>();
        ASSERT_NE(grid, nullptr);
        // The keys share one form, so each must leave the date on the edge for the next one to
        // start there. From 1 January 1900, Left would otherwise lead to 31 December 1899.
        for (Qt::Key key : keys) {
            QTest::keyClick(grid, key);
            EXPECT_EQ(f.SelectedDate(), edge) << key;
        }
    }
}

TEST(DatePicker, OkDoubleClickAndEnterAcceptEscapeAndCloseCancel)
{
    {
        TBrDateForm f;
        whenModal([](QWidget *w) { QTest::mouseClick(button(w, "OKBtn"), Qt::LeftButton); });
        EXPECT_EQ(f.exec(), QDialog::Accepted);
    }
    {
        TBrDateForm f;
        whenModal([](QWidget *w) { QTest::mouseClick(button(w, "cancelBtn"), Qt::LeftButton); });
        EXPECT_EQ(f.exec(), QDialog::Rejected);
    }
    {
        TBrDateForm f;
        whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(f.exec(), QDialog::Rejected);
    }
    {
        TBrDateForm f;
        // Return is sent to the dialog itself and accepts through its default button, OK.
        whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Return); });
        EXPECT_EQ(f.exec(), QDialog::Accepted);
    }
    {
        // the day activated on the calendar is the day returned
        TBrDateForm f;
        whenModal([](QWidget *w) {
            calendar(w)->setSelectedDate(QDate(2022, 8, 9));
            // The signal is emitted by hand in place of a double click on a day, which spares the
            // test from finding that day's cell on the screen.
            Q_EMIT calendar(w)->activated(QDate(2022, 8, 9));
        });
        EXPECT_EQ(f.exec(), QDialog::Accepted);
        EXPECT_EQ(f.SelectedDate(), QDate(2022, 8, 9));
    }
    // Each form above was destroyed at the end of its block, and the global must not keep pointing
    // at the last one.
    EXPECT_EQ(BrDateForm, nullptr);
}

TEST(DateField, ButtonWritesThePickedDateAndCancelKeepsTheField)
{
    QWidget w;
    auto *edit = new QLineEdit(QStringLiteral("2020-01-01"), &w);
    auto *next = new QLineEdit(&w);
    // The mode is given both when the button is made and when it is attached, so that neither step
    // hides it.
    QPushButton *btn = DateField::makeButton(&w, QStringLiteral("BitBtn1"), DateField::AlwaysShown);
    DateField *f = DateField::attach(edit, btn, DateField::AlwaysShown, next);
    ASSERT_TRUE(showActive(&w));
    EXPECT_TRUE(btn->isVisible());
    EXPECT_EQ(btn->text(), QStringLiteral(">>>"));

    // the picker starts on today, not on the field's date
    QDate shown;
    whenModal([&shown](QWidget *d) {
        // The date is read before Cancel is clicked, while the dialog still exists. The field
        // holds a date in 2020, so a picker that started from the field would show up here.
        shown = static_cast<TBrDateForm *>(d)->SelectedDate();
        QTest::mouseClick(button(d, "cancelBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(btn, Qt::LeftButton);
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_EQ(edit->text(), QStringLiteral("2020-01-01"));
    EXPECT_TRUE(btn->isVisible());

    QDate signalled;
    QObject::connect(f, &DateField::picked, [&signalled](const QDate &d) { signalled = d; });
    whenModal([](QWidget *d) {
        calendar(d)->setSelectedDate(QDate(2023, 7, 4));
        QTest::mouseClick(button(d, "OKBtn"), Qt::LeftButton);
    });
    // The click returns only after the picker has closed, so the text, the signal and the focus
    // can be checked straight away.
    QTest::mouseClick(btn, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("2023-07-04"));
    EXPECT_EQ(signalled, QDate(2023, 7, 4));
    // Picking a date moves the focus to the widget given to attach as the next one.
    EXPECT_EQ(w.focusWidget(), next);
    EXPECT_TRUE(btn->isVisible()); // always-shown buttons stay
}

TEST(DateField, ButtonShowsWhileTheFieldIsEnteredAndHidesAfterPicking)
{
    QWidget w;
    auto *edit = new QLineEdit(&w);
    auto *other = new QLineEdit(&w);
    QPushButton *btn = DateField::makeButton(&w, QStringLiteral("BitBtn3"));
    DateField::attach(edit, btn);
    ASSERT_TRUE(showActive(&w));
    // Focus is first put elsewhere, so that the button's appearance below can only come from
    // entering the field.
    other->setFocus();
    EXPECT_FALSE(btn->isVisible());

    edit->setFocus();
    EXPECT_TRUE(btn->isVisible());
    other->setFocus();
    EXPECT_FALSE(btn->isVisible());

    edit->setFocus();
    btn->setFocus(Qt::MouseFocusReason); // the click's focus must not hide the button
    EXPECT_TRUE(btn->isVisible());
    whenModal([](QWidget *d) {
        calendar(d)->setSelectedDate(QDate(2021, 12, 1));
        QTest::mouseClick(button(d, "OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(btn, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("2021-12-01"));
    // The button goes once a date is picked, although it held the focus itself when it was
    // clicked.
    EXPECT_FALSE(btn->isVisible());
}

TEST(DateField, TextAndDateConversions)
{
    EXPECT_EQ(DateField::toText(QDate(2024, 3, 7)), QStringLiteral("2024-03-07"));
    EXPECT_EQ(DateField::toText(QDate()), QString());
    // Reading is looser than writing: single digits and blanks around the text are accepted, while
    // toText pads to two digits. A day that doesn't exist, an empty text or another order of parts
    // gives an invalid date and not a nearby one.
    const std::pair<const char *, QDate> cases[] = {
        {"2024-03-07", QDate(2024, 3, 7)}, {"2024-3-7", QDate(2024, 3, 7)}, {" 2024-12-31 ", QDate(2024, 12, 31)},
        {"2023-02-29", QDate()},           {"", QDate()},                   {"07/03/2024", QDate()},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(DateField::toDate(QString::fromUtf8(text)), expected) << text;
}
