#include "view/live_follow_clock.h"

#include <algorithm>
#include <cmath>

namespace rizud {

void LiveFollowClock::reset(double rate)
{
    *this = LiveFollowClock{};
    m_rate = rate > 0 && std::isfinite(rate) ? rate : 0;
}

void LiveFollowClock::arrived(uint64_t samples, double seconds)
{
    if (m_any && samples <= m_arrived)
        return;
    const double limit = m_rate * kMaxLagSeconds;
    if (m_any) {
        // One burst (the latest) behind, so that the next one is there before the view has
        // shown this one.
        m_lag = std::min(double(samples - m_arrived) + m_rate * kSlackSeconds, limit);
    }
    const double off = double(samples) - lineAt(seconds);
    if (!m_any || std::abs(off) > limit) {
        m_base = double(samples);
        m_baseAt = seconds;
    } else {
        m_base += kPull * off;
    }
    m_any = true;
    m_arrived = samples;
}

uint64_t LiveFollowClock::shownAt(double seconds)
{
    if (!m_any)
        return m_shown;
    const double target = m_rate > 0 ? lineAt(seconds) - m_lag : double(m_arrived);
    m_shown = std::max(m_shown, uint64_t(std::clamp(target, 0.0, double(m_arrived))));
    return m_shown;
}

} // namespace rizud
