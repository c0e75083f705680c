#include "sequencer.h"

#include "../arith.h"
#include "../plant/plant.h"
#include "phases.h"
#include "run_buttons.h"

namespace vantor {

void Sequencer::PauseRun()
{
    m_batch.Paused = true;
    m_links.runButtons.showStartLook();
    PauseOutputs();
}

void Sequencer::PauseOutputs()
{
    m_batch.Paused = true;
    // The bin feeders and the mixer motor stop; the pre-bunker feeds and the conveyor
    // belong to the oven line and keep running.
    m_batch.SavedOutWord = static_cast<std::uint8_t>(m_plant.OutWord & out::RunOutputs);
    m_batch.SavedGateWord = m_plant.GateWord;
    m_plant.OutWord = static_cast<std::uint8_t>(m_plant.OutWord & out::OvenLineOutputs);
    m_plant.GateWord = 0;
}

void Sequencer::RestoreOutputs()
{
    // Straight into the words, not through SetOutput: a fault still shown pauses the run
    // again at the next tick.
    m_plant.OutWord = static_cast<std::uint8_t>(m_plant.OutWord | m_batch.SavedOutWord);
    m_plant.GateWord = static_cast<std::uint8_t>(m_plant.GateWord | m_batch.SavedGateWord);
    m_batch.Paused = false;
}

void Sequencer::RetareForResume(int bin)
{
    if (bin < DoseStep::bin1 || bin > DoseStep::bin4)
        return;
    m_plant.Tare
        = wrapSub(m_plant.WeightCounter, m_batch.BinWeight[static_cast<std::size_t>(bin - 1)]);
    if (m_batch.DoserPhase == WeighPhase::feed)
        m_batch.DoseReached = false;
}

} // namespace vantor
