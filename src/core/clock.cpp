/*
 * Simulated time for the plant: timers and one-shot actions run only when advance moves the clock.
 * They run in time order, with the clock set to each one's instant while it runs. A timer fires at
 * its interval for as long as it is enabled; an action fires once.
 */
#include "clock.h"

namespace vantor {

void Timer::setEnabled(bool on)
{
    if (on == m_enabled)
        return;
    m_enabled = on;
    if (on) {
        // Enabling starts a fresh interval from now. Disabling leaves m_due as it was, and nextDue
        // then skips the timer. The enable order breaks ties between timers due at the same
        // instant.
        m_due = m_clock.m_now + m_interval;
        m_enableOrder = ++m_clock.m_enableCount;
    }
}

Timer &VirtualClock::addTimer(int intervalMs, std::function<void()> onTimer)
{
    // The clock owns each timer through a unique_ptr, so the returned reference stays valid as
    // more timers are added.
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

void VirtualClock::at(std::int64_t atMs, std::function<void()> action)
{
    // An action set for a past time runs at the present instant on the next advance.
    m_actions.emplace(atMs < m_now ? m_now : atMs, std::move(action));
}

void VirtualClock::advance(std::int64_t ms)
{
    const std::int64_t until = m_now + ms;
    for (;;) {
        Timer *t = nextDue(until);
        const auto action = m_actions.begin();
        // An action waits for the timers due at its own instant.
        if (action != m_actions.end() && action->first <= until
            && (!t || action->first < t->m_due)) {
            // Taken out before it runs: it may add actions of its own.
            auto node = m_actions.extract(action);
            // The clock shows the action's own instant while the action runs.
            m_now = node.key();
            node.mapped()();
            continue;
        }
        if (!t)
            break;
        m_now = t->m_due;
        // The next due time is set before the callback runs, so the callback may change it. A
        // timer whose interval fits several times before `until` fires once per interval within
        // this loop.
        t->m_due += t->m_interval;
        ++m_fired;
        t->m_onTimer();
    }
    m_now = until;
}

std::optional<std::int64_t> VirtualClock::untilNextDue() const
{
    std::optional<std::int64_t> next;
    // The time from now to the earliest action or enabled timer; empty when there is neither.
    if (!m_actions.empty())
        next = m_actions.begin()->first - m_now;
    for (const auto &t : m_timers) {
        if (t->m_enabled && (!next || t->m_due - m_now < *next))
            next = t->m_due - m_now;
    }
    return next;
}

} // namespace vantor
