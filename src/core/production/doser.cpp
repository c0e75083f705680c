#include "sequencer.h"

#include "../main_form.h"
#include "../plant/plant.h"
#include "../recipes/recipe_table.h"

namespace vantor {

namespace {
constexpr int DropStep = 5;
constexpr int DoserDone = 6;
} // namespace

bool Sequencer::faultShown() const
{
    const MainForm &f = m_form;
    for (const PipeControl *p : f.binPipes) {
        if (p->tubeColor == Color::clRed)
            return true;
    }
    return f.Panel3.color == Color::clRed || f.iLAOK.activeColor == Color::clRed;
}

void Sequencer::faultStop()
{
    // A producing run is told by its red start button.
    if (faultShown() && m_form.StartB.color == Color::clRed)
        PauseRun();
}

void Sequencer::step()
{
    if (!m_batch.Running || m_batch.Paused)
        return;

    switch (m_batch.DoserStep) {
    case 0:
        // A recipe deleted since it was chosen ends the run before anything moves,
        // rather than dosing the values of some earlier recipe.
        if (!LoadRecipe()) {
            endRun();
            return;
        }
        m_batch.DoserBatch = 1;
        AdvanceDoserStep();
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        DoseBin(m_batch.DoserStep);
        break;
    case DropStep:
        DumpToMixer();
        break;
    default:
        break;
    }
    MixerStep();
}

bool Sequencer::LoadRecipe()
{
    m_recipes.open();
    if (!m_recipes.GotoKey(m_form.LWork.caption))
        return false;
    m_batch.recipe = m_recipes.current();
    m_recipes.close();
    return true;
}

void Sequencer::AdvanceDoserStep()
{
    BatchState &b = m_batch;
    const int from = b.DoserStep;
    if (from >= 0 && from <= 4) {
        ++b.DoserStep;
        while (b.DoserStep >= 1 && b.DoserStep <= 4
               && !b.recipe.BUN[static_cast<std::size_t>(b.DoserStep - 1)])
            ++b.DoserStep;
    }
    if (from == DropStep)
        NextDoserBatch();

    if (b.DoserStep >= 1 && b.DoserStep <= 4) {
        const int n = b.DoserStep;
        b.DoserText = std::to_string(n) + " БУНКЕР -> "
            + std::to_string(b.recipe.W[static_cast<std::size_t>(n - 1)]) + " кг";
    } else if (b.DoserStep == DropStep) {
        b.DoserText = "СБРОС В МИКСЕР";
    }
    b.DoserPhase = 0;
}

void Sequencer::DoseBin(int n)
{
    BatchState &b = m_batch;
    const int feeder = n + 1;
    if (b.DoserPhase == 4) {
        b.BinWeight[static_cast<std::size_t>(n - 1)] = m_plant.CurrentWeight();
        b.sumScaleTotal();
        b.MixerPermit = true;
        AdvanceDoserStep();
        return;
    }
    if (b.DoserPhase == 3) {
        if (b.DoseReached) {
            b.DoserPhase = 4;
        } else if (!CheckBinNotEmpty(n)) {
            m_plant.ClearOutput(feeder);
            b.DoserPhase = 2;
        }
    }
    if (b.DoserPhase == 2) {
        if (CheckBinNotEmpty(n)) {
            m_plant.Tare = m_plant.WeightCounter;
            b.DoseReached = false;
            m_plant.SetOutput(feeder);
            b.MixerPermit = true;
            b.DoserPhase = 3;
        }
    }
    if (b.DoserPhase == 1)
        b.DoserPhase = 2;
    if (b.DoserPhase == 0) {
        b.MixerPermit = false;
        b.DoserPhase = 1;
    }
}

bool Sequencer::CheckBinNotEmpty(int n)
{
    const bool empty = m_form.binEmptyLeds[n - 1]->active;
    m_form.binEmptyLabels[n - 1]->caption = empty ? "ПУСТ!" : "";
    return !empty;
}

void Sequencer::DumpToMixer()
{
    BatchState &b = m_batch;
    const MainForm &f = m_form;
    int &phase = b.DoserPhase;
    if (phase == 9) {
        b.DoserText.clear();
        AdvanceDoserStep();
        return;
    }
    if (phase == 8) {
        m_plant.setGate(gate::CloseScale, false);
        m_plant.WeightCounter = 0;
        phase = 9;
    }
    if (phase == 7)
        phase = 8;
    if (phase == 6 && f.iLWC.active)
        phase = 7;
    if (phase == 5) {
        ClearScaleDisplays();
        b.MixerHoldsBatch = true;
        m_plant.setGate(gate::CloseScale, true);
        phase = 6;
    }
    if (phase == 4) {
        if (b.DumpCountdown > 0)
            --b.DumpCountdown;
        else
            phase = 5;
    }
    if (phase == 3) {
        m_plant.setGate(gate::OpenScale, false);
        b.DumpCountdown = b.recipe.UNLD ? b.recipe.TUNLD : 0;
        phase = 4;
    }
    if (phase == 2)
        phase = 3;
    if (phase == 1 && f.iLWO.active)
        phase = 2;
    if (phase == 0 && !b.MixerHoldsBatch && f.iLMC.active) {
        m_plant.setGate(gate::OpenScale, true);
        phase = 1;
    }
}

void Sequencer::ClearScaleDisplays()
{
    m_batch.BinWeight = {};
    m_batch.ScaleTotal = 0;
}

void Sequencer::NextDoserBatch()
{
    BatchState &b = m_batch;
    if (b.DoserBatch < b.BatchCount) {
        ++b.DoserBatch;
        b.DoserStep = 0;
        AdvanceDoserStep();
    } else {
        b.MixerPermit = true;
        b.DoserStep = DoserDone;
    }
}

} // namespace vantor
