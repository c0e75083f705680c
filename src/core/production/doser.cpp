/*
 * Runs the doser half of a production run, one call of step per tick; step does nothing while the
 * run is stopped or paused, and otherwise ends with MixerStep. DoserStep goes from loading the
 * recipe through the bins the recipe uses to the dump; inside a bin or the dump, DoserPhase is a
 * phase machine tested from the highest phase down. AdvanceDoserStep moves between steps and
 * restarts the phase. MixerPermit is shared with the mixer: the doser withdraws it while the scale
 * settles, and returns it when the bin's feeder starts.
 */
#include "sequencer.h"

#include "../main_form.h"
#include "../plant/plant.h"
#include "../recipes/recipe_table.h"
#include "phases.h"
#include "run_buttons.h"

#include <utility>

namespace vantor {

Sequencer::Sequencer(SequencerControls &controls, Links links, Plant &plant, BatchState &batch,
                     const Settings &settings, RecipeTable &recipes)
    : m_c(controls)
    , m_links(std::move(links))
    , m_plant(plant)
    , m_batch(batch)
    , m_settings(settings)
    , m_recipes(recipes)
{
}

// A fault is what the mimic shows in red: a bin feeder's pipe, the mixer, the air lamp.
bool Sequencer::faultShown() const
{
    // The run stops for any red bin feeder pipe, a red mixer panel or a red air lamp.
    const MimicControls &m = m_links.mimic;
    for (int bin = 1; bin <= 4; ++bin) {
        if (m.binPipe(bin).tubeColor == Color::clRed)
            return true;
    }
    return m.Panel3.color == Color::clRed || m.iLAOK.activeColor == Color::clRed;
}

void Sequencer::faultStop()
{
    // A producing run is told by its red start button.
    if (faultShown() && m_links.runButtons.showsStop())
        PauseRun();
}

void Sequencer::step()
{
    // A paused run skips the mixer too, so both halves stand still together.
    if (!m_batch.Running || m_batch.Paused)
        return;

    switch (m_batch.DoserStep) {
    case DoseStep::loadRecipe:
        // A recipe deleted since it was chosen ends the run before anything moves,
        // rather than dosing the values of some earlier recipe; so does one that another
        // program changed to a value the station cannot dose.
        if (!LoadRecipe(m_batch.SelectedRecipe)) {
            endRun();
            return;
        }
        // Batches are numbered from 1; the recipe is loaded only here, and later batches reuse the
        // copy.
        m_batch.DoserBatch = 1;
        AdvanceDoserStep();
        break;
    case 1:
    case 2:
    case 3:
    case DoseStep::bin4:
        DoseBin(m_batch.DoserStep);
        break;
    case DoseStep::dump:
        DumpToMixer();
        break;
    // At DoseStep::done the doser idles while the mixer still works through its remaining batches.
    default:
        break;
    }
    MixerStep();
}

bool Sequencer::LoadRecipe(const std::string &name)
{
    const std::optional<Recipe> recipe = m_recipes.find(name);
    if (!recipe)
        return false;
    // A non-empty refusal text both refuses and is reported before the run ends.
    if (const std::string refusal = refusalToProduce(*recipe); !refusal.empty()) {
        m_links.report(refusal);
        return false;
    }
    m_batch.recipe = *recipe;
    return true;
}

void Sequencer::AdvanceDoserStep()
{
    BatchState &b = m_batch;
    const int from = b.DoserStep;
    const auto isBin = [](int step) { return step >= DoseStep::bin1 && step <= DoseStep::bin4; };
    // Bins whose BUN flag is false are skipped: with BUN {true, false, false, true}, leaving bin 1
    // goes 2, 3, then stops at 4; leaving bin 4 reaches the dump, and with no bins used loadRecipe
    // leads straight to the dump.
    if (from >= DoseStep::loadRecipe && from <= DoseStep::bin4) {
        ++b.DoserStep;
        while (isBin(b.DoserStep) && !b.recipe.BUN[static_cast<std::size_t>(b.DoserStep - 1)])
            ++b.DoserStep;
    }
    // Leaving the dump, NextDoserBatch either restarts at loadRecipe for the next batch, which
    // steps straight on to the first used bin, or ends at done.
    if (from == DoseStep::dump)
        NextDoserBatch();

    // Bin 2 with W[1] = 150 shows "2 БУНКЕР -> 150 кг".
    if (isBin(b.DoserStep)) {
        const int n = b.DoserStep;
        b.DoserText = std::to_string(n) + " БУНКЕР -> "
            + std::to_string(b.recipe.W[static_cast<std::size_t>(n - 1)]) + " кг";
    } else if (b.DoserStep == DoseStep::dump) {
        b.DoserText = "СБРОС В МИКСЕР";
    }
    // Every move restarts at phase 0, which is holdMixer for a bin and waitMixerFree for the dump.
    b.DoserPhase = 0;
}

// The phases are tested from the highest down, so that one tick can pass several.
void Sequencer::DoseBin(int n)
{
    BatchState &b = m_batch;
    int &phase = b.DoserPhase;
    const int feeder = out::binFeeder(n);
    if (phase == WeighPhase::record) {
        // The weight counts from the tare taken when the feeder started: a counter of 130 over a
        // tare of 100 records 30, and ScaleTotal is summed again over all four bins.
        b.BinWeight[static_cast<std::size_t>(n - 1)] = m_plant.CurrentWeight();
        b.sumScaleTotal();
        b.MixerPermit = true;
        AdvanceDoserStep();
        return;
    }
    // DoseReached, cleared when the feeder starts, is the only way on to record; if the bin
    // empties instead, the feeder stops and waitBinFilled, tested right below, waits for the bin
    // to fill again.
    if (phase == WeighPhase::feed) {
        if (b.DoseReached) {
            phase = WeighPhase::record;
        } else if (!CheckBinNotEmpty(n)) {
            m_plant.ClearOutput(feeder);
            phase = WeighPhase::waitBinFilled;
        }
    }
    if (phase == WeighPhase::waitBinFilled) {
        if (CheckBinNotEmpty(n)) {
            // The counter runs on across bins until the dump zeroes it; taring here makes each bin
            // weigh from zero.
            m_plant.Tare = m_plant.WeightCounter;
            b.DoseReached = false;
            // If the feeder is shown red, SetOutput leaves it off and feed waits with no weight
            // added.
            m_plant.SetOutput(feeder);
            b.MixerPermit = true;
            phase = WeighPhase::feed;
        }
    }
    // From holdMixer, one tick to settle and one more to waitBinFilled: the mixer is held for at
    // least two ticks before the feeder can start.
    if (phase == WeighPhase::settle)
        phase = WeighPhase::waitBinFilled;
    if (phase == WeighPhase::holdMixer) {
        b.MixerPermit = false;
        phase = WeighPhase::settle;
    }
}

bool Sequencer::CheckBinNotEmpty(int n)
{
    // The bin's empty lamp is the input the doser goes by.
    const bool empty = m_links.mimic.binEmptyLed(n).active;
    // Each check also rewrites the bin's "ПУСТ!" caption, so the label follows the lamp on every
    // tick that tests it.
    m_c.binEmptyLabels[static_cast<std::size_t>(n - 1)]->caption = empty ? "ПУСТ!" : "";
    return !empty;
}

// The gate lamps (iLWO, iLWC, iLMC) are the inputs the dump waits for.
void Sequencer::DumpToMixer()
{
    BatchState &b = m_batch;
    const MimicControls &m = m_links.mimic;
    int &phase = b.DoserPhase;
    // Phases run 0 to 9 in order; since they are tested highest first, each new phase is acted on
    // the following tick.
    if (phase == DumpPhase::next) {
        b.DoserText.clear();
        AdvanceDoserStep();
        return;
    }
    if (phase == DumpPhase::stopClosing) {
        m_plant.setGate(gate::CloseScale, false);
        // The counter is zeroed only here, after the scale gate has closed again.
        m_plant.WeightCounter = 0;
        phase = DumpPhase::next;
    }
    if (phase == DumpPhase::settleClosed)
        phase = DumpPhase::stopClosing;
    if (phase == DumpPhase::waitScaleGateClosed && m.iLWC.active)
        phase = DumpPhase::settleClosed;
    if (phase == DumpPhase::closeScaleGate) {
        ClearScaleDisplays();
        // This is what the mixer's waitBatch waits for; the mixer clears it at closeGate, and only
        // then can the next dump pass waitMixerFree.
        b.MixerHoldsBatch = true;
        m_plant.setGate(gate::CloseScale, true);
        phase = DumpPhase::waitScaleGateClosed;
    }
    if (phase == DumpPhase::countDown) {
        // With UNLD and TUNLD 3, countDown lasts four ticks (3 to 2, 1, 0, then the switch);
        // without UNLD it lasts one.
        if (b.DumpCountdown > 0)
            --b.DumpCountdown;
        else
            phase = DumpPhase::closeScaleGate;
    }
    if (phase == DumpPhase::stopOpening) {
        m_plant.setGate(gate::OpenScale, false);
        b.DumpCountdown = b.recipe.UNLD ? b.recipe.TUNLD : 0;
        phase = DumpPhase::countDown;
    }
    if (phase == DumpPhase::settleOpen)
        phase = DumpPhase::stopOpening;
    if (phase == DumpPhase::waitScaleGateOpen && m.iLWO.active)
        phase = DumpPhase::settleOpen;
    if (phase == DumpPhase::waitMixerFree && !b.MixerHoldsBatch && m.iLMC.active) {
        m_plant.setGate(gate::OpenScale, true);
        phase = DumpPhase::waitScaleGateOpen;
    }
}

void Sequencer::ClearScaleDisplays()
{
    // These are the batch fields the displays show; the plant's WeightCounter is zeroed
    // separately, at stopClosing.
    m_batch.BinWeight = {};
    m_batch.ScaleTotal = 0;
}

void Sequencer::NextDoserBatch()
{
    BatchState &b = m_batch;
    // With BatchCount 3, the dump of batch 3 finds 3 not below 3 and ends at done; with BatchCount
    // 0, the single batch numbered 1 ends it the same way.
    if (b.DoserBatch < b.BatchCount) {
        ++b.DoserBatch;
        b.DoserStep = DoseStep::loadRecipe;
        AdvanceDoserStep();
    } else {
        // The permit is given back at the end so that the mixer is not left waiting for a doser
        // that has stopped.
        b.MixerPermit = true;
        b.DoserStep = DoseStep::done;
    }
}

} // namespace vantor
