/*
 * Turns real nanoseconds into station milliseconds at the speed factor and carries the fraction
 * left over between calls.
 */
#include "clock_scaler.h"

#include <cmath>

namespace vantor::gui {

std::int64_t ClockScaler::advance(std::int64_t realNs)
{
    if (realNs <= 0)
        return 0;
    m_carryNs += static_cast<double>(realNs) * m_speed;
    // At speed 2, 1.7e6 real ns add 3.4e6 to the carry: 3 ms out, 0.4e6 ns kept.
    const double ms = std::floor(m_carryNs / 1e6);
    m_carryNs -= ms * 1e6;
    return static_cast<std::int64_t>(ms);
}

std::int64_t ClockScaler::realNsUntil(std::int64_t stationMs) const
{
    const double ns = (static_cast<double>(stationMs) * 1e6 - m_carryNs) / m_speed;
    return ns <= 0 ? 0 : static_cast<std::int64_t>(std::ceil(ns));
}

} // namespace vantor::gui
