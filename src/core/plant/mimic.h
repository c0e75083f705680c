#pragma once

namespace vantor {

struct MimicControls;
class Plant;

// Brings the mimic in line with the signal words. The control side reads the plant
// through what this leaves on the lamps and element colours (`shown()`).
class Mimic
{
public:
    Mimic(MimicControls &controls, Plant &plant)
        : m_c(controls)
        , m_plant(plant)
    {
    }

    const MimicControls &shown() const { return m_c; }

    // Input lamps and fault colours are touched only when their word changed.
    void ShowInputs();
    void ShowFaults();
    // The next ShowFaults redraws the colours even when the word equals its shown copy;
    // the copy itself is left alone.
    void redrawFaults() { m_redrawFaults = true; }
    void ShowOutputs();
    void ShowGates();
    void ShowSpeed(int percent);
    void ShowOvenTemperature();

    // The speed and oven temperature displays are dark while the oven line is not prepared.
    void powerOvenDisplays(bool on);
    bool ovenDisplaysPowered() const;

private:
    MimicControls &m_c;
    Plant &m_plant;
    bool m_redrawFaults = false;
};

} // namespace vantor
