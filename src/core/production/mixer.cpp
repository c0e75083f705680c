/*
 * Runs the mixer half of a production run, called at the end of every step; MixerPhase is a phase
 * machine tested from the highest phase down. It waits for the doser's MixerHoldsBatch, asks for
 * the additive through the hatch if the recipe has one, mixes while its fan turns and MixerPermit
 * holds, then opens its gate into the packer, counts down and closes it. Clearing MixerHoldsBatch
 * at closeGate lets the doser dump again, and FinishMixerBatch either waits for the next batch or
 * ends the run.
 */
#include "sequencer.h"

#include "../arith.h"
#include "../main_form.h"
#include "../plant/plant.h"
#include "../shell/mode_switches.h"
#include "phases.h"
#include "run_buttons.h"

namespace vantor {

// The phases are tested from the highest down, so that one tick can pass several.
void Sequencer::MixerStep()
{
    BatchState &b = m_batch;
    const MimicControls &m = m_links.mimic;
    int &phase = b.MixerPhase;
    // The mixer goes by its lamps: hatch, packer hopper and gates.
    const bool hatchClosed = m.iLLMIX.active;
    const bool packerFull = m.iLFE.active;

    // Tested first, so finish acts on the tick after stopClosing.
    if (phase == MixPhase::finish) {
        b.MixerText.clear();
        FinishMixerBatch();
    }
    if (phase == MixPhase::stopClosing) {
        m_plant.setGate(gate::CloseMixer, false);
        phase = MixPhase::finish;
    }
    if (phase == MixPhase::waitGateClosed && m.iLMC.active)
        phase = MixPhase::stopClosing;
    if (phase == MixPhase::closeGate) {
        // The mixer is marked empty here; the doser's next dump still waits for the gate-closed
        // lamp.
        b.MixerHoldsBatch = false;
        m_plant.ClearOutput(out::MixerMotor);
        m_plant.setGate(gate::CloseMixer, true);
        phase = MixPhase::waitGateClosed;
    }
    if (phase == MixPhase::unloading) {
        if (b.UnloadCountdown > 0)
            --b.UnloadCountdown;
        else
            phase = MixPhase::closeGate;
    }
    if (phase == MixPhase::waitGateOpen && m.iLMO.active) {
        m_plant.setGate(gate::OpenMixer, false);
        // The countdown starts once the open lamp lights: TUNLD ticks if UNLD is set, otherwise
        // none.
        b.UnloadCountdown = b.recipe.UNLD ? b.recipe.TUNLD : 0;
        phase = MixPhase::unloading;
    }
    // Leaving waitPacker also restarts the motor, which was stopped while the packer was full.
    if (phase == MixPhase::waitPacker && !packerFull && b.MixerPermit) {
        m_plant.SetOutput(out::MixerMotor);
        m_plant.setGate(gate::OpenMixer, true);
        b.MixerText = "ВЫГРУЗКА";
        phase = MixPhase::waitGateOpen;
    }
    if (phase == MixPhase::mixing) {
        // The running fan is what tells the mixer that its motor turns.
        if (m.iMIX.fanOn) {
            // MixSeconds grows by one per call while the fan turns and the permit holds; with TIME
            // 3 the fourth such call moves on toward unloading.
            if (!b.MixerPermit) {
                // The doser is close to a target: the motor waits.
                b.MixerText = "ОЖИДАНИЕ";
                // The motor stops; when the permit returns and a refresh has stopped the fan, the
                // branch below starts it again.
                m_plant.ClearOutput(out::MixerMotor);
            } else if (b.MixSeconds < b.recipe.TIME) {
                ++b.MixSeconds;
            } else if (packerFull) {
                m_plant.ClearOutput(out::MixerMotor);
                b.MixerText = "ОЖИДАНИЕ";
                phase = MixPhase::waitPacker;
            } else {
                m_plant.setGate(gate::OpenMixer, true);
                b.MixerText = "ВЫГРУЗКА";
                phase = MixPhase::waitGateOpen;
            }
        } else if (b.recipe.MIX) {
            b.MixerText = "ПЕРЕМЕС->" + std::to_string(b.recipe.TIME) + "сек";
            // The motor starts only while the scale-gate-closed lamp is lit, the hatch is closed
            // and the permit holds; without MIX, mixing is skipped.
            if (m.iLWC.active && hatchClosed && b.MixerPermit)
                m_plant.SetOutput(out::MixerMotor);
        } else {
            phase = MixPhase::waitPacker;
        }
    }
    // The hatch must be seen closed twice in a row.
    if (phase == MixPhase::waitHatchClosed || phase == MixPhase::hatchClosing)
        phase = hatchClosed ? phase + 1 : MixPhase::waitHatchClosed;
    // The request stands while the hatch stays closed; two open readings in a row reach
    // waitHatchClosed, which drops the request and asks for the hatch to be closed, while a closed
    // reading after one open one returns to additiveRequested.
    if (phase == MixPhase::additiveRequested || phase == MixPhase::hatchOpening) {
        if (hatchClosed) {
            phase = MixPhase::additiveRequested;
        } else if (++phase == MixPhase::waitHatchClosed) {
            m_plant.setGate(gate::AdditiveRequest, false);
            b.MixerText = "ЗАКРОЙТЕ ЛЮК!";
        }
    }
    if (phase == MixPhase::waitBatch && b.MixerHoldsBatch) {
        // The batch is counted on arrival; without an additive the mixer goes straight to
        // hatchClosing, so one closed-hatch tick reaches mixing.
        b.MixerBatch = wrapAdd(b.MixerBatch, 1);
        if (b.recipe.ADD) {
            m_plant.setGate(gate::AdditiveRequest, true);
            b.MixerText = "ДОБАВКА!";
            phase = MixPhase::additiveRequested;
        } else {
            phase = MixPhase::hatchClosing;
        }
    }
}

void Sequencer::FinishMixerBatch()
{
    // More batches to come: the mixing time restarts from 0 and the mixer waits for the next dump.
    if (m_batch.MixerBatch < m_batch.BatchCount) {
        m_batch.MixSeconds = 0;
        m_batch.MixerPhase = MixPhase::waitBatch;
        return;
    }
    endRun();
}

void Sequencer::endRun()
{
    BatchState &b = m_batch;
    b.Running = false;
    b.DoserText.clear();
    b.MixerText.clear();
    // Running false makes step return at once from now on; the counters are zeroed so that a new
    // run starts afresh.
    b.BatchCount = b.DoserBatch = b.MixerBatch = b.MixSeconds = 0;
    m_links.modes.freeServicePages();
    m_links.runButtons.showStartLook();
}

} // namespace vantor
