#pragma once

#include <array>
#include <cstddef>

namespace vantor {

struct OvenLineControls;
class Control;
class Mimic;
class Plant;
struct Settings;
class Keyboard;

// Conveyor speed in percent for the steps 0 to 6.
inline constexpr std::array<int, 7> SpeedSteps{70, 80, 90, 100, 110, 120, 130};

struct OvenState
{
    int SpeedStep = 0;
    int RegulationTicks = 25;

    int speedPercent() const { return SpeedSteps[static_cast<std::size_t>(SpeedStep)]; }
};

// The oven line: preparation on and off, the speed step chosen from the set points, and
// the transfer from the full pre-bunkers into bins 1 and 2.
class OvenLine
{
public:
    struct Links
    {
        Control &mainWindow;
        Mimic &mimic;
        Keyboard &keyboard;
    };
    OvenLine(OvenLineControls &controls, Links links, Plant &plant, Settings &settings,
             OvenState &state);

    // Every sequencer tick, run or no run.
    void RegulateOven();
    void showSetPoints();

private:
    void iSR1Change();
    void askSetPoint(int step);
    void StoreOvenSetPoint(int step);
    void transferPreBunker(int feed);

    OvenLineControls &m_c;
    Links m_links;
    Plant &m_plant;
    Settings &m_settings;
    OvenState &m_state;
};

} // namespace vantor
