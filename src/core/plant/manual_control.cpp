/*
 * Wires the control page's rockers straight to the plant. Each output rocker sets or clears one
 * output bit, and each gate rocker sets or clears one gate command. The conveyor rocker also
 * resets the oven's speed step. No rocker looks at another rocker.
 */
#include "manual_control.h"

#include "../main_form.h"
#include "../oven/oven_line.h"
#include "plant.h"

namespace vantor {

ManualControl::ManualControl(ManualControls &controls, Plant &plant, OvenState &oven)
    : m_c(controls)
    , m_plant(plant)
    , m_oven(oven)
{
    m_c.iSRTR.onChange = [this] { iSRTRChange(); };

    const struct
    {
        Switch *rocker;
        int output;
    } outputRockers[] = {
        {&m_c.iSRB1D, out::PreBunker1Feed},     {&m_c.iSRB2D, out::PreBunker2Feed},
        {&m_c.iSRMIX, out::MixerMotor},         {m_c.binFeeders[0], out::binFeeder(1)},
        {m_c.binFeeders[1], out::binFeeder(2)}, {m_c.binFeeders[2], out::binFeeder(3)},
        {m_c.binFeeders[3], out::binFeeder(4)},
    };
    for (const auto &r : outputRockers) {
        // The pointer and the bit are captured by value because outputRockers is a local array
        // that is gone once the constructor returns.
        r.rocker->onChange = [this, rocker = r.rocker, n = r.output] {
            rocker->active() ? m_plant.SetOutput(n) : m_plant.ClearOutput(n);
        };
    }

    const struct
    {
        Switch *rocker;
        int command;
    } gateRockers[] = {
        {&m_c.iSRWO, gate::OpenScale},
        {&m_c.iSRWC, gate::CloseScale},
        {&m_c.iSRMO, gate::OpenMixer},
        {&m_c.iSRMC, gate::CloseMixer},
    };
    for (const auto &r : gateRockers) {
        // The rocker's position is passed on as the command's on or off state.
        r.rocker->onChange = [this, rocker = r.rocker, bit = r.command] {
            m_plant.setGate(bit, rocker->active());
        };
    }
}

void ManualControl::setOpen(bool open)
{
    m_c.Panel9.enabled = open;
}

void ManualControl::showWeight(int kg)
{
    m_c.iSGH.value = kg;
}

void ManualControl::iSRTRChange()
{
    if (m_c.iSRTR.active()) {
        // Step 3 is 100 percent, the same step that preparation sets, but the speed display is not
        // updated here.
        m_oven.SpeedStep = 3;
        m_plant.SetOutput(out::Conveyor);
    } else {
        m_plant.ClearOutput(out::Conveyor);
    }
}

} // namespace vantor
