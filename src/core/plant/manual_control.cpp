#include "manual_control.h"

#include "../main_form.h"
#include "../oven/oven_line.h"
#include "plant.h"

namespace vantor {

ManualControl::ManualControl(MainForm &form, Plant &plant, OvenState &oven)
    : m_form(form)
    , m_plant(plant)
    , m_oven(oven)
{
    form.iSRTR.onChange = [this] { iSRTRChange(); };

    const struct
    {
        Switch *rocker;
        int output;
    } outputRockers[] = {
        {&form.iSRB1D, out::PreBunker1Feed},
        {&form.iSRB2D, out::PreBunker2Feed},
        {&form.iSRMIX, out::MixerMotor},
        {&form.iSRB1, 2},
        {&form.iSRB2, 3},
        {&form.iSRB3, 4},
        {&form.iSRB4, 5},
    };
    for (const auto &r : outputRockers) {
        r.rocker->onChange = [this, rocker = r.rocker, n = r.output] {
            rocker->active() ? m_plant.SetOutput(n) : m_plant.ClearOutput(n);
        };
    }

    const struct
    {
        Switch *rocker;
        int command;
    } gateRockers[] = {
        {&form.iSRWO, gate::OpenScale},
        {&form.iSRWC, gate::CloseScale},
        {&form.iSRMO, gate::OpenMixer},
        {&form.iSRMC, gate::CloseMixer},
    };
    for (const auto &r : gateRockers) {
        r.rocker->onChange = [this, rocker = r.rocker, bit = r.command] {
            m_plant.setGate(bit, rocker->active());
        };
    }
}

void ManualControl::iSRTRChange()
{
    if (m_form.iSRTR.active()) {
        m_oven.SpeedStep = 3;
        m_plant.SetOutput(out::Conveyor);
    } else {
        m_plant.ClearOutput(out::Conveyor);
    }
}

} // namespace vantor
