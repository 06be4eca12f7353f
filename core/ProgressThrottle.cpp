/*
 * Passes a step by its time since the last shown one: after a step at 0 ms, 49 is held back and 50
 * passes.
 */
#include "core/ProgressThrottle.h"


ProgressThrottle::ProgressThrottle(Clock clock) : m_clock(std::move(clock))
{
    m_timer.start();
}

bool ProgressThrottle::due(int done, int total)
{
    const qint64 now = m_clock ? m_clock() : m_timer.elapsed();
    if (!m_started || done <= 0 || done >= total || now - m_shownAt >= IntervalMs) {
        m_started = true;
        m_shownAt = now;
        return true;
    }
    return false;
}
