#pragma once

namespace vantor {

struct ModeSwitchControls;
struct BatchState;
class RecipeTable;
class AccessLock;
class Calibration;
class ManualControl;

// The five mode switches (iSL1 … iSL5) and the tab headers, kept in step: the switch of
// the page shown is on and disabled, the others are off.
class ModeSwitches
{
public:
    enum Page : int { ProductionPage = 0, RecipePage, CalibrationPage, OvenPage, ControlPage };

    struct Links
    {
        RecipeTable &recipes;
        AccessLock &recipeLock;
        AccessLock &calibrationLock;
        Calibration &calibration;
        ManualControl &manual;
    };
    ModeSwitches(ModeSwitchControls &controls, Links links, const BatchState &batch);

    int page() const;
    void ResetModeSwitches();
    // During a run the recipe, calibration and control pages cannot be chosen; at its end
    // they can again, but for the page shown, whose switch stays on and disabled.
    void lockServicePages();
    void freeServicePages();
    // The recipe page has chosen a recipe: back to the mimic.
    void chooseProductionPage();

private:
    void iSL1Change();
    void iSL2Change();
    void iSL3Change();
    void iSL4Change();
    void iSL5Change();
    void PageControl1Change();
    // Switches every mode switch but the one of `page` off, then shows that page.
    void showOnly(int page);
    void enableSwitches(bool iSL1, bool iSL2, bool iSL3, bool iSL4, bool iSL5);
    void enableServiceSwitches(bool on);

    ModeSwitchControls &m_c;
    Links m_links;
    const BatchState &m_batch;
};

} // namespace vantor
