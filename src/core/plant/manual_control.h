#pragma once

namespace vantor {

struct ManualControls;
class Plant;
struct OvenState;

// The control page: rockers that each switch one output or gate command, with no
// interlock between them, and the weight display.
class ManualControl
{
public:
    ManualControl(ManualControls &controls, Plant &plant, OvenState &oven);

    // The rockers are closed during a run.
    void setOpen(bool open);
    void showWeight(int kg);

private:
    void iSRTRChange();

    ManualControls &m_c;
    Plant &m_plant;
    OvenState &m_oven;
};

} // namespace vantor
