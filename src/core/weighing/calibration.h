#pragma once

namespace vantor {

struct MainForm;
class Plant;
struct Settings;
struct BatchState;
class Keyboard;
class AccessLock;

// The calibration page (zero and reference captures, the reference value) and the zero
// button of the control page.
class Calibration
{
public:
    Calibration(MainForm &form, Plant &plant, Settings &settings, const BatchState &batch,
                Keyboard &keyboard, AccessLock &lock);

private:
    void dxfColorButton5Click();
    void dxfColorButton6Click();
    void dxfColorButton7Click();
    void StoreReferenceValue();
    void dxfBNullClick();

    MainForm &m_form;
    Plant &m_plant;
    Settings &m_settings;
    const BatchState &m_batch;
    Keyboard &m_keyboard;
    AccessLock &m_lock;
};

} // namespace vantor
