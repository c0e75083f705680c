#include "mode_switches.h"

#include "../main_form.h"
#include "../production/batch_state.h"
#include "../recipes/recipe_table.h"
#include "access_lock.h"

namespace vantor {

ModeSwitches::ModeSwitches(MainForm &form, const BatchState &batch, RecipeTable &recipes,
                           AccessLock &recipeLock, AccessLock &calibrationLock)
    : m_form(form)
    , m_batch(batch)
    , m_recipes(recipes)
    , m_recipeLock(recipeLock)
    , m_calibrationLock(calibrationLock)
{
    form.iSL1.onChange = [this] { iSL1Change(); };
    form.iSL2.onChange = [this] { iSL2Change(); };
    form.iSL3.onChange = [this] { iSL3Change(); };
    form.iSL4.onChange = [this] { iSL4Change(); };
    form.iSL5.onChange = [this] { iSL5Change(); };
    form.PageControl1.onChange = [this] { PageControl1Change(); };
}

void ModeSwitches::ResetModeSwitches()
{
    for (Switch *s : m_form.modeSwitches)
        s->enabled = true;
    for (Switch *s : m_form.modeSwitches)
        s->setActive(false);
}

void ModeSwitches::showOnly(int page)
{
    for (int i = 0; i < 5; ++i) {
        if (i != page)
            m_form.modeSwitches[i]->setActive(false);
    }
    m_form.PageControl1.page = page;
}

void ModeSwitches::iSL1Change()
{
    MainForm &f = m_form;
    if (!f.iSL1.active())
        return;
    f.iSL1.enabled = false;
    f.iSL4.enabled = true;
    // During a run the recipe, calibration and control pages stay locked.
    if (!m_batch.Running)
        f.iSL2.enabled = f.iSL3.enabled = f.iSL5.enabled = true;
    showOnly(0);
}

void ModeSwitches::iSL2Change()
{
    MainForm &f = m_form;
    if (!f.iSL2.active()) {
        m_recipes.close();
        return;
    }
    m_recipes.open();
    m_recipeLock.close();
    f.iSL1.enabled = true;
    f.iSL2.enabled = false;
    f.iSL3.enabled = f.iSL4.enabled = f.iSL5.enabled = true;
    showOnly(1);
}

void ModeSwitches::iSL3Change()
{
    MainForm &f = m_form;
    if (!f.iSL3.active())
        return;
    f.iLRWNull.active = false;
    f.iLRWEtal.active = false;
    m_calibrationLock.close();
    f.iSL1.enabled = f.iSL2.enabled = true;
    f.iSL3.enabled = false;
    f.iSL4.enabled = f.iSL5.enabled = true;
    showOnly(2);
}

void ModeSwitches::iSL4Change()
{
    MainForm &f = m_form;
    if (!f.iSL4.active())
        return;
    f.iSL1.enabled = true;
    f.iSL4.enabled = false;
    if (!m_batch.Running)
        f.iSL2.enabled = f.iSL3.enabled = f.iSL5.enabled = true;
    showOnly(3);
}

void ModeSwitches::iSL5Change()
{
    MainForm &f = m_form;
    if (!f.iSL5.active())
        return;
    // The manual controls are closed during a run, and open again once it has ended.
    f.Panel9.enabled = !m_batch.Running;
    f.iSL1.enabled = f.iSL2.enabled = f.iSL3.enabled = f.iSL4.enabled = true;
    f.iSL5.enabled = false;
    showOnly(4);
}

void ModeSwitches::PageControl1Change()
{
    ResetModeSwitches();
    Switch &own = *m_form.modeSwitches[m_form.PageControl1.page];
    own.setActive(true);
    own.enabled = false;
}

} // namespace vantor
