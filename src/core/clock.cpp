#include "clock.h"

namespace vantor {

void Timer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        m_due = m_clock.m_now + m_interval;
        m_enableOrder = ++m_clock.m_enableCount;
    }
}

Timer &VirtualClock::addTimer(int intervalMs, std::function<void()> onTimer)
{
    m_timers.push_back(std::unique_ptr<Timer>(new Timer(*this, intervalMs, std::move(onTimer))));
    return *m_timers.back();
}

Timer *VirtualClock::nextDue(std::int64_t until) const
{
    Timer *next = nullptr;
    for (const auto &t : m_timers) {
        if (!t->m_enabled || t->m_due > until)
            continue;
        if (!next || t->m_due < next->m_due
            || (t->m_due == next->m_due && t->m_enableOrder < next->m_enableOrder))
            next = t.get();
    }
    return next;
}

void VirtualClock::advance(std::int64_t ms)
{
    const std::int64_t until = m_now + ms;
    while (Timer *t = nextDue(until)) {
        m_now = t->m_due;
        t->m_due += t->m_interval;
        ++m_fired;
        t->m_onTimer();
    }
    m_now = until;
}

std::optional<std::int64_t> VirtualClock::untilNextDue() const
{
    std::optional<std::int64_t> next;
    for (const auto &t : m_timers) {
        if (t->m_enabled && (!next || t->m_due - m_now < *next))
            next = t->m_due - m_now;
    }
    return next;
}

} // namespace vantor
