#pragma once

namespace vantor {

struct MainForm;
class Plant;
struct OvenState;

// The rockers of the control page: each switches one output or gate command, with no
// interlock between them.
class ManualControl
{
public:
    ManualControl(MainForm &form, Plant &plant, OvenState &oven);

private:
    void iSRTRChange();

    MainForm &m_form;
    Plant &m_plant;
    OvenState &m_oven;
};

} // namespace vantor
