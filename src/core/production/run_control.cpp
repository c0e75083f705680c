#include "run_control.h"

#include "../keyboard/keyboard.h"
#include "../main_form.h"
#include "../shell/mode_switches.h"
#include "phases.h"
#include "resume_offer.h"
#include "run_buttons.h"
#include "sequencer.h"

#include <stdexcept>

namespace vantor {

RunControl::RunControl(ColorButtonControl &StartB, Links links, BatchState &batch)
    : m_links(links)
    , m_batch(batch)
{
    StartB.onClick = [this] { StartBClick(); };
    m_links.keyboard.registerMode(KeyboardMode::batchCount, {[this] { StartRun(); }, {}});
}

void RunControl::StartBClick()
{
    // What the button shows decides what a touch does.
    if (!m_links.runButtons.showsStart()) {
        m_links.sequencer.PauseRun();
    } else if (m_batch.Running) {
        ContinueRun();
    } else if (startAllowed()) {
        m_links.keyboard.request(KeyboardMode::batchCount, true, "ВВЕДИТЕ КОЛИЧЕСТВО ЗАМЕСОВ",
                                 m_links.mainWindow);
    }
}

// Both gates shown closed, and no feeder or air fault shown.
bool RunControl::startAllowed() const
{
    const MimicControls &m = m_links.mimic;
    if (m_batch.SelectedRecipe.empty() || !m.iLWC.active || !m.iLMC.active)
        return false;
    for (int bin = 1; bin <= 4; ++bin) {
        if (m.binPipe(bin).tubeColor == Color::clRed)
            return false;
    }
    // A mixer motor fault does not stop the start; the first tick pauses the run.
    return m.iLAOK.activeColor != Color::clRed;
}

void RunControl::StartRun()
{
    // A run continued from the offer while the number was typed goes on as it is.
    if (m_batch.Running)
        throw std::runtime_error("процесс уже идёт: новый не запущен");
    m_links.resumeOffer.withdraw();
    m_links.modes.lockServicePages();
    isWholeNumber(m_links.keyboard.EnteredText, &m_batch.BatchCount);
    m_links.runButtons.showStopLook();
    m_batch.Running = true;
    m_batch.Paused = false;
    m_batch.DoserStep = DoseStep::loadRecipe;
    m_batch.DoserPhase = 0;
    m_batch.MixerPhase = MixPhase::waitBatch;
}

void RunControl::ContinueRun()
{
    m_links.runButtons.showStopLook();
    m_links.sequencer.RestoreOutputs();
}

} // namespace vantor
