#pragma once

#include <cstdint>
#include <string>

namespace vantor {

// The human forms of the figures that more than one page shows, each made here only
// (docs/figures.md lists every figure and its forms). The console page has the same forms
// in figures.js. The machine forms (`print`, Modbus, the journal) stay as they are.

// Session time as a clock: hours, minutes and seconds, "0:05:07", "3:16:11". Whole
// seconds, cut, not rounded: a moment is shown in the second it falls in.
std::string sessionTimeText(std::int64_t ms);

// The conveyor's speed step counted from 1 (70 %) to 7 (130 %); `SpeedStep` counts from 0.
inline constexpr int speedStepNumber(int speedStep)
{
    return speedStep + 1;
}
inline constexpr const char *speedStepRange = "1–7";

} // namespace vantor
