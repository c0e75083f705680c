/*
 * Drives the window that offers an interrupted run: show puts the stored recipe name on it, the
 * green button continues the run from the stored record, the red one drops it, and withdraw
 * cancels an offer that is shown or still pending. Continuing loads the recipe first. It then
 * gives the onResume fields back to the batch state and plant before marking the run running and
 * restoring outputs.
 */
#include "resume_offer.h"

#include "../shell/mode_switches.h"
#include "batch_state.h"
#include "run_buttons.h"
#include "run_record.h"
#include "sequencer.h"

namespace vantor {

ResumeOffer::ResumeOffer(const RunRecord &record, Links links, Plant &plant, BatchState &batch)
    : m_record(record)
    , m_links(links)
    , m_plant(plant)
    , m_batch(batch)
{
    dxfColorButton1.onClick = [this] { ContinueInterruptedRun(); };
    dxfColorButton2.onClick = [this] { DiscardInterruptedRun(); };
}

void ResumeOffer::show()
{
    LName.caption = m_record.recipe;
    form.visible = true;
}

void ResumeOffer::withdraw()
{
    // Before the first tick the offer is still to come.
    const bool toCome = m_batch.ResumePending && m_batch.FirstTick;
    // Nothing shown and nothing pending means there is no offer to withdraw.
    if (!form.visible && !toCome)
        return;
    if (toCome)
        m_batch.ResumePending = false;
    DiscardInterruptedRun();
}

void ResumeOffer::ContinueInterruptedRun()
{
    BatchState &b = m_batch;
    // A recipe the file no longer holds drops the run, but its name still becomes the selected
    // recipe.
    if (!m_links.sequencer.LoadRecipe(m_record.recipe)) {
        b.SelectedRecipe = m_record.recipe;
        DiscardInterruptedRun();
        return;
    }
    LiveRun live{m_batch, m_plant};
    restoreRun(m_record, live, RunField::Restored::onResume);
    b.sumScaleTotal();
    m_links.modes.lockServicePages();
    // A mixer loaded at exit is taken to hold its batch still.
    if (b.MixerLoadedAtExit > 0)
        b.MixerHoldsBatch = true;
    // Only a doser step on a bin retares; other steps leave the tare as it is.
    m_links.sequencer.RetareForResume(b.DoserStep);
    b.Running = true;
    m_links.runButtons.showStopLook();
    m_links.sequencer.RestoreOutputs();
    form.visible = false;
}

void ResumeOffer::DiscardInterruptedRun()
{
    m_batch.Running = false;
    m_batch.Paused = false;
    form.visible = false;
}

} // namespace vantor
