/*
 * Checks that a fast run of steps sets a progress bar at most once per 50 ms yet shows its first
 * and last step, with a hand-set clock and then on a real bar.
 */
#include "core/FormKit.h"
#include "core/ProgressThrottle.h"

#include <QProgressBar>
#include <gtest/gtest.h>

TEST(ProgressThrottle, ShowsFirstLastAndAtMostOneStepPer50ms)
{
    qint64 now = 0;
    ProgressThrottle t([&now] { return now; });
    struct Step {
        qint64 at;
        int done;
        bool shown;
    };
    const Step steps[] = {
        {0, 0, true},       // the start sets the bar
        {10, 1, false},     {49, 2, false}, {50, 3, true}, // 50 ms after the start
        {60, 4, false},     {99, 5, false}, {120, 6, true},
        {121, 7, false},    {122, 100, true}, // the last step is always shown
    };
    // The 50 ms count from the last step shown: after the one at 50, the step at 99 waits and 120
    // passes; 122 passes because 100 of 100 is done.
    for (const Step &s : steps) {
        now = s.at;
        EXPECT_EQ(t.due(s.done, 100), s.shown) << "step " << s.done << " at " << s.at << " ms";
    }
}

TEST(ProgressThrottle, ABarOfThousandsOfQuickStepsIsSetAFewTimesAndEndsAtItsStart)
{
    QProgressBar bar;
    int changes = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&changes] { ++changes; });
    const auto progress = FormKit::progressOf(&bar);
    const int total = 20000;
    for (int i = 0; i <= total; ++i)
        progress(i, total);
    EXPECT_EQ(bar.maximum(), total);
    EXPECT_EQ(bar.value(), bar.minimum()); // the run is over
    EXPECT_LT(changes, 50);
}
