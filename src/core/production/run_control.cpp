#include "run_control.h"

#include "../keyboard/keyboard.h"
#include "../main_form.h"
#include "run_buttons.h"
#include "sequencer.h"

namespace vantor {

namespace {
constexpr int BatchCountMode = 11;
}

RunControl::RunControl(MainForm &form, BatchState &batch, Sequencer &sequencer, Keyboard &keyboard)
    : m_form(form)
    , m_batch(batch)
    , m_sequencer(sequencer)
    , m_keyboard(keyboard)
{
    form.StartB.onClick = [this] { StartBClick(); };
    keyboard.registerMode(BatchCountMode, {[this] { StartRun(); }, {}});
}

void RunControl::StartBClick()
{
    if (m_form.StartB.color != Color::clGreen) {
        m_sequencer.PauseRun();
    } else if (m_batch.Running) {
        ContinueRun();
    } else if (startAllowed()) {
        m_form.form1.enabled = false;
        m_keyboard.request(BatchCountMode, true, "ВВЕДИТЕ КОЛИЧЕСТВО ЗАМЕСОВ");
    }
}

bool RunControl::startAllowed() const
{
    const MainForm &f = m_form;
    if (f.LWork.caption.empty() || !f.iLWC.active || !f.iLMC.active)
        return false;
    for (const PipeControl *p : f.binPipes) {
        if (p->tubeColor == Color::clRed)
            return false;
    }
    // A mixer motor fault does not stop the start; the first tick pauses the run.
    return f.iLAOK.activeColor != Color::clRed;
}

void RunControl::StartRun()
{
    m_form.iSL2.enabled = m_form.iSL3.enabled = m_form.iSL5.enabled = false;
    isWholeNumber(m_keyboard.EnteredText, &m_batch.BatchCount);
    showStopLook(m_form);
    m_batch.Running = true;
    m_batch.Paused = false;
    m_batch.DoserStep = 0;
    m_batch.DoserPhase = 0;
    m_batch.MixerPhase = 0;
}

void RunControl::ContinueRun()
{
    showStopLook(m_form);
    m_sequencer.RestoreOutputs();
}

} // namespace vantor
