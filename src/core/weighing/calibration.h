#pragma once

namespace vantor {

struct CalibrationControls;
class Control;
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
    struct Links
    {
        Control &mainWindow;
        Keyboard &keyboard;
        AccessLock &lock;
    };
    Calibration(CalibrationControls &controls, Links links, Plant &plant, Settings &settings,
                const BatchState &batch);

    void showReferenceValue();
    // The page is opened afresh: neither capture is shown as done.
    void clearCaptureLamps();

private:
    void dxfColorButton5Click();
    void dxfColorButton6Click();
    void dxfColorButton7Click();
    void StoreReferenceValue();
    void dxfBNullClick();

    CalibrationControls &m_c;
    Links m_links;
    Plant &m_plant;
    Settings &m_settings;
    const BatchState &m_batch;
};

} // namespace vantor
