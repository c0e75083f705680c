#pragma once

namespace vantor {

struct MainForm;
struct BatchState;
class RecipeTable;
class AccessLock;

// The five mode switches and the tab headers, kept in step: the switch of the page shown
// is on and disabled, the others are off.
class ModeSwitches
{
public:
    ModeSwitches(MainForm &form, const BatchState &batch, RecipeTable &recipes,
                 AccessLock &recipeLock, AccessLock &calibrationLock);

    void ResetModeSwitches();

private:
    void iSL1Change();
    void iSL2Change();
    void iSL3Change();
    void iSL4Change();
    void iSL5Change();
    void PageControl1Change();
    // Switches every mode switch but the one of `page` off, then shows that page.
    void showOnly(int page);

    MainForm &m_form;
    const BatchState &m_batch;
    RecipeTable &m_recipes;
    AccessLock &m_recipeLock;
    AccessLock &m_calibrationLock;
};

} // namespace vantor
