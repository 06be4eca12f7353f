#pragma once
// When a batch's progress is worth showing: at most every 50 ms (FormKit::progressOf).

#include <QElapsedTimer>
#include <functional>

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
