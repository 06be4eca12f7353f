#pragma once
// A batch's progress bar, shown at most every 50 ms: repainting after every
// one of thousands of steps costs more than the steps themselves.

#include <QElapsedTimer>
#include <functional>

class QProgressBar;

class ProgressThrottle {
public:
    static constexpr qint64 IntervalMs = 50;
    using Clock = std::function<qint64()>; // milliseconds, for tests

    explicit ProgressThrottle(Clock clock = {});
    // Whether step done of total is to be shown: the first and the last step
    // always, any other one when IntervalMs passed since the last shown.
    bool due(int done, int total);

private:
    Clock m_clock;
    QElapsedTimer m_timer;
    qint64 m_shownAt = 0;
    bool m_started = false;
};

// The progress callback (done, total) of a batch window's bar: the range is
// set at step 0, the value at most every 50 ms. pump repaints the window and
// lets it process pending events (no operator input) when the value is shown.
std::function<void(int, int)> ThrottledProgress(QProgressBar *bar, bool pump = false);
