#include "resume_offer.h"

#include "../main_form.h"
#include "../plant/plant.h"
#include "../shell/stored_settings.h"
#include "batch_state.h"
#include "run_buttons.h"
#include "sequencer.h"

namespace vantor {

ResumeOffer::ResumeOffer(MainForm &form, Plant &plant, BatchState &batch,
                         const ResumeSnapshot &snapshot, Sequencer &sequencer)
    : m_main(form)
    , m_plant(plant)
    , m_batch(batch)
    , m_snapshot(snapshot)
    , m_sequencer(sequencer)
{
    dxfColorButton1.onClick = [this] { ContinueInterruptedRun(); };
    dxfColorButton2.onClick = [this] { DiscardInterruptedRun(); };
}

void ResumeOffer::show()
{
    LName.caption = m_snapshot.recipe;
    form.visible = true;
}

void ResumeOffer::ContinueInterruptedRun()
{
    const ResumeSnapshot &s = m_snapshot;
    BatchState &b = m_batch;
    b.SelectedRecipe = s.recipe;
    m_main.LWork.caption = s.recipe;
    if (!m_sequencer.LoadRecipe()) {
        b.Running = false;
        b.Paused = false;
        form.visible = false;
        return;
    }
    b.BinWeight = s.binWeights;
    b.sumScaleTotal();
    b.MixSeconds = s.mixSeconds;
    b.DoserText = s.doserText;
    b.MixerText = s.mixerText;
    b.BatchCount = s.doserBatch;
    b.DoserBatch = s.doserBatch;
    b.MixerBatch = s.mixerBatch;
    m_main.iSL2.enabled = m_main.iSL3.enabled = m_main.iSL5.enabled = false;
    b.DoserStep = s.doserStep;
    b.DoserPhase = s.doserPhase;
    b.MixerPhase = s.mixerPhase;
    m_plant.InWord = static_cast<std::uint16_t>(s.inWord);
    m_plant.FaultWord = static_cast<std::uint16_t>(s.faultWord);
    if (b.MixerLoadedAtExit > 0)
        b.MixerHoldsBatch = true;
    m_sequencer.RetareForResume(b.DoserStep);
    b.Running = true;
    showStopLook(m_main);
    m_sequencer.RestoreOutputs();
    form.visible = false;
}

void ResumeOffer::DiscardInterruptedRun()
{
    m_batch.Running = false;
    m_batch.Paused = false;
    form.visible = false;
}

} // namespace vantor
