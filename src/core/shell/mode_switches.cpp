/*
 * Keeps the five mode switches and the page control in step. Each switch's change handler acts
 * only when its switch has just come on. It then sets which switches may be touched, switches the
 * others off and shows its page through showOnly. PageControl1Change works from the other side: it
 * turns every switch off and enabled, then lights and disables the one of the page shown. The
 * recipe, calibration and control switches are freed by iSL1Change and iSL4Change only while
 * BatchState.Running is unset.
 */
#include "mode_switches.h"

#include "../main_form.h"
#include "../plant/manual_control.h"
#include "../production/batch_state.h"
#include "../recipes/recipe_table.h"
#include "../weighing/calibration.h"
#include "access_lock.h"

namespace vantor {

ModeSwitches::ModeSwitches(ModeSwitchControls &controls, Links links, const BatchState &batch)
    : m_c(controls)
    , m_links(links)
    , m_batch(batch)
{
    // Binds switch i to a member handler. The index is the Page value: switch 0 is the production
    // page, 1 recipes, 2 calibration, 3 oven and 4 control.
    const auto on = [this](int i, void (ModeSwitches::*handler)()) {
        m_c.switches[static_cast<std::size_t>(i)]->onChange
            = [this, handler] { (this->*handler)(); };
    };
    on(0, &ModeSwitches::iSL1Change);
    on(1, &ModeSwitches::iSL2Change);
    on(2, &ModeSwitches::iSL3Change);
    on(3, &ModeSwitches::iSL4Change);
    on(4, &ModeSwitches::iSL5Change);
    m_c.PageControl1.onChange = [this] { PageControl1Change(); };
}

int ModeSwitches::page() const
{
    return m_c.PageControl1.page;
}

void ModeSwitches::ResetModeSwitches()
{
    // All switches end enabled and off here; PageControl1Change then lights and disables the shown
    // page's own switch.
    for (Switch *s : m_c.switches)
        s->enabled = true;
    for (Switch *s : m_c.switches)
        s->setActive(false);
}

void ModeSwitches::enableServiceSwitches(bool on)
{
    // Indices 1, 2 and 4 only: the production and oven switches keep their state.
    for (int page : {RecipePage, CalibrationPage, ControlPage})
        m_c.switches[static_cast<std::size_t>(page)]->enabled = on;
}

void ModeSwitches::lockServicePages()
{
    enableServiceSwitches(false);
}

void ModeSwitches::freeServicePages()
{
    enableServiceSwitches(true);
    // The switch of the page shown stays disabled: touched, it would leave no mode on.
    m_c.switches[static_cast<std::size_t>(page())]->enabled = false;
}

void ModeSwitches::chooseProductionPage()
{
    m_c.switches[ProductionPage]->setActive(true);
    m_c.PageControl1.page = ProductionPage;
}

void ModeSwitches::showOnly(int page)
{
    // The chosen page's switch is left as it is. Switches are indexed by Page, so page must be 0
    // to 4.
    for (int i = 0; i < 5; ++i) {
        if (i != page)
            m_c.switches[static_cast<std::size_t>(i)]->setActive(false);
    }
    m_c.PageControl1.page = page;
}

void ModeSwitches::enableSwitches(bool iSL1, bool iSL2, bool iSL3, bool iSL4, bool iSL5)
{
    const bool enabled[5] = {iSL1, iSL2, iSL3, iSL4, iSL5};
    for (std::size_t i = 0; i < 5; ++i)
        m_c.switches[i]->enabled = enabled[i];
}

void ModeSwitches::iSL1Change()
{
    // Each change handler returns at once when its switch has gone off; only a switch coming on
    // moves to a page.
    if (!m_c.switches[ProductionPage]->active())
        return;
    // Production and oven swap: on the production page only the oven switch of the two can be
    // touched, and iSL4Change does the reverse.
    m_c.switches[ProductionPage]->enabled = false;
    m_c.switches[OvenPage]->enabled = true;
    // During a run the recipe, calibration and control pages stay locked.
    if (!m_batch.Running)
        enableServiceSwitches(true);
    showOnly(ProductionPage);
}

void ModeSwitches::iSL2Change()
{
    // Unlike the other handlers, the recipe switch going off closes the recipe table.
    if (!m_c.switches[RecipePage]->active()) {
        m_links.recipes.close();
        return;
    }
    m_links.recipeLock.close();
    // Every switch but the recipe one can be touched from the recipe page, the service switches
    // included.
    enableSwitches(true, false, true, true, true);
    showOnly(RecipePage);
    // Last: a recipe file still locked by another program is reported on the page shown.
    m_links.recipes.open();
}

void ModeSwitches::iSL3Change()
{
    if (!m_c.switches[CalibrationPage]->active())
        return;
    // The capture lamps are cleared and the calibration lock closed on each entry to the page.
    m_links.calibration.clearCaptureLamps();
    m_links.calibrationLock.close();
    enableSwitches(true, true, false, true, true);
    showOnly(CalibrationPage);
}

void ModeSwitches::iSL4Change()
{
    if (!m_c.switches[OvenPage]->active())
        return;
    m_c.switches[ProductionPage]->enabled = true;
    m_c.switches[OvenPage]->enabled = false;
    if (!m_batch.Running)
        enableServiceSwitches(true);
    showOnly(OvenPage);
}

void ModeSwitches::iSL5Change()
{
    if (!m_c.switches[ControlPage]->active())
        return;
    // The manual controls are closed during a run, and open again once it has ended.
    m_links.manual.setOpen(!m_batch.Running);
    enableSwitches(true, true, true, true, false);
    showOnly(ControlPage);
}

void ModeSwitches::PageControl1Change()
{
    // Clears all first, so a switch left on from the previous page cannot stay lit beside the new
    // one.
    ResetModeSwitches();
    Switch &own = *m_c.switches[static_cast<std::size_t>(m_c.PageControl1.page)];
    own.setActive(true);
    own.enabled = false;
}

} // namespace vantor
