#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vantor {

class VirtualClock;

// A periodic timer of the virtual clock. Enabling it starts a fresh interval.
class Timer
{
public:
    bool enabled() const { return m_enabled; }
    void setEnabled(bool on);
    int interval() const { return m_interval; }

private:
    friend class VirtualClock;
    Timer(VirtualClock &clock, int intervalMs, std::function<void()> onTimer)
        : m_clock(clock)
        , m_interval(intervalMs)
        , m_onTimer(std::move(onTimer))
    {
    }

    VirtualClock &m_clock;
    int m_interval;
    std::function<void()> m_onTimer;
    bool m_enabled = false;
    std::int64_t m_due = 0;
    std::uint64_t m_enableOrder = 0;
};

// Station time. Nothing in the core reads a real clock: the panel advances this one
// by the elapsed real time, the script runner by its `wait` command.
class VirtualClock
{
public:
    Timer &addTimer(int intervalMs, std::function<void()> onTimer);

    // Runs `action` once, at station time `atMs`: after the timers due at that instant,
    // and after the actions given before it for the same instant.
    void at(std::int64_t atMs, std::function<void()> action);

    // Fires every timer that falls due within the next `ms`, in time order; timers due
    // at the same instant fire in the order in which they were enabled. One-off actions
    // run at their instants among them.
    void advance(std::int64_t ms);
    std::int64_t now() const { return m_now; }
    // Milliseconds until the next enabled timer or one-off action falls due; empty while
    // none is waiting.
    std::optional<std::int64_t> untilNextDue() const;
    // How many timer events have run so far.
    std::uint64_t fired() const { return m_fired; }

private:
    friend class Timer;
    Timer *nextDue(std::int64_t until) const;

    std::vector<std::unique_ptr<Timer>> m_timers;
    // Equal instants keep the order of insertion.
    std::multimap<std::int64_t, std::function<void()>> m_actions;
    std::int64_t m_now = 0;
    std::uint64_t m_enableCount = 0;
    std::uint64_t m_fired = 0;
};

} // namespace vantor
