#pragma once

#include <cstdint>

namespace vantor::gui {

// Turns real elapsed time into whole milliseconds of station time at a speed factor. The
// fraction left over is carried into the next tick, so the station clock keeps pace with
// the wall clock however the ticks fall.
class ClockScaler
{
public:
    explicit ClockScaler(double speed)
        : m_speed(speed > 0 ? speed : 1)
    {
    }

    double speed() const { return m_speed; }
    // From now on; the fraction carried is station time already and stays.
    void setSpeed(double speed)
    {
        if (speed > 0)
            m_speed = speed;
    }
    // Station milliseconds due after another `realNs` nanoseconds of real time.
    std::int64_t advance(std::int64_t realNs);
    // Real nanoseconds after which `advance` gives `stationMs` in all, counting the
    // fraction carried over.
    std::int64_t realNsUntil(std::int64_t stationMs) const;

private:
    double m_speed;
    double m_carryNs = 0;
};

} // namespace vantor::gui
