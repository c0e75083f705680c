#pragma once

namespace vantor {

struct MainForm;
class Plant;

// Brings the mimic in line with the signal words. The control side reads the plant
// through what this leaves on the LEDs and element colours.
class Mimic
{
public:
    Mimic(MainForm &form, Plant &plant)
        : m_form(form)
        , m_plant(plant)
    {
    }

    // Input LEDs and fault colours are touched only when their word changed.
    void ShowInputs();
    void ShowFaults();
    void ShowOutputs();
    void ShowGates();
    void ShowSpeed(int percent);
    void ShowOvenTemperature();

private:
    MainForm &m_form;
    Plant &m_plant;
};

} // namespace vantor
