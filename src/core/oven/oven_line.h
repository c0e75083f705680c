#pragma once

#include <array>

namespace vantor {

// Conveyor speed in percent for the steps 0 to 6.
inline constexpr std::array<int, 7> SpeedSteps{70, 80, 90, 100, 110, 120, 130};

struct OvenState
{
    int SpeedStep = 0;
    int RegulationTicks = 25;

    int speedPercent() const { return SpeedSteps[static_cast<std::size_t>(SpeedStep)]; }
};

} // namespace vantor
