#include "sequencer.h"

#include "../arith.h"
#include "../main_form.h"
#include "../plant/plant.h"
#include "run_buttons.h"

namespace vantor {

void Sequencer::PauseRun()
{
    m_batch.Paused = true;
    showStartLook(m_form);
    PauseOutputs();
}

void Sequencer::PauseOutputs()
{
    m_batch.Paused = true;
    // The bin feeders and the mixer motor stop; the pre-bunker feeds and the conveyor
    // belong to the oven line and keep running.
    m_batch.SavedOutWord = static_cast<std::uint8_t>(m_plant.OutWord & 0x7C);
    m_batch.SavedGateWord = m_plant.GateWord;
    m_plant.OutWord = static_cast<std::uint8_t>(m_plant.OutWord & 0x83);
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
    if (bin < 1 || bin > 4)
        return;
    m_plant.Tare
        = wrapSub(m_plant.WeightCounter, m_batch.BinWeight[static_cast<std::size_t>(bin - 1)]);
    if (m_batch.DoserPhase == 3)
        m_batch.DoseReached = false;
}

} // namespace vantor
