#include "sequencer.h"

#include "../plant/plant.h"

namespace vantor {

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
    m_plant.OutWord = static_cast<std::uint8_t>(m_plant.OutWord | m_batch.SavedOutWord);
    m_plant.GateWord = static_cast<std::uint8_t>(m_plant.GateWord | m_batch.SavedGateWord);
    m_batch.Paused = false;
}

} // namespace vantor
