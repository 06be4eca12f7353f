#include "core/ProgressThrottle.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <memory>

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

std::function<void(int, int)> ThrottledProgress(QProgressBar *bar, bool pump)
{
    auto throttle = std::make_shared<ProgressThrottle>();
    return [bar, pump, throttle](int done, int total) {
        if (done == 0) {
            bar->setMinimum(0);
            bar->setMaximum(qMax(total, 1));
        }
        if (!throttle->due(done, total))
            return;
        bar->setValue(done);
        if (pump) {
            bar->repaint();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
}
