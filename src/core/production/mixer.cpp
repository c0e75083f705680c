#include "sequencer.h"

#include "../arith.h"
#include "../main_form.h"
#include "../plant/plant.h"
#include "run_buttons.h"

namespace vantor {

void Sequencer::MixerStep()
{
    BatchState &b = m_batch;
    const MainForm &f = m_form;
    int &phase = b.MixerPhase;
    const bool hatchClosed = f.iLLMIX.active;
    const bool packerFull = f.iLFE.active;

    if (phase == 12) {
        b.MixerText.clear();
        FinishMixerBatch();
    }
    if (phase == 11) {
        m_plant.setGate(gate::CloseMixer, false);
        phase = 12;
    }
    if (phase == 10 && f.iLMC.active)
        phase = 11;
    if (phase == 9) {
        b.MixerHoldsBatch = false;
        m_plant.ClearOutput(out::MixerMotor);
        m_plant.setGate(gate::CloseMixer, true);
        phase = 10;
    }
    if (phase == 8) {
        if (b.UnloadCountdown > 0)
            --b.UnloadCountdown;
        else
            phase = 9;
    }
    if (phase == 7 && f.iLMO.active) {
        m_plant.setGate(gate::OpenMixer, false);
        b.UnloadCountdown = b.recipe.UNLD ? b.recipe.TUNLD : 0;
        phase = 8;
    }
    if (phase == 6 && !packerFull && b.MixerPermit) {
        m_plant.SetOutput(out::MixerMotor);
        m_plant.setGate(gate::OpenMixer, true);
        b.MixerText = "ВЫГРУЗКА";
        phase = 7;
    }
    if (phase == 5) {
        if (f.iMIX.fanOn) {
            if (!b.MixerPermit) {
                // The doser is close to a target: the motor waits.
                b.MixerText = "ОЖИДАНИЕ";
                m_plant.ClearOutput(out::MixerMotor);
            } else if (b.MixSeconds < b.recipe.TIME) {
                ++b.MixSeconds;
            } else if (packerFull) {
                m_plant.ClearOutput(out::MixerMotor);
                b.MixerText = "ОЖИДАНИЕ";
                phase = 6;
            } else {
                m_plant.setGate(gate::OpenMixer, true);
                b.MixerText = "ВЫГРУЗКА";
                phase = 7;
            }
        } else if (b.recipe.MIX) {
            b.MixerText = "ПЕРЕМЕС->" + std::to_string(b.recipe.TIME) + "сек";
            if (f.iLWC.active && hatchClosed && b.MixerPermit)
                m_plant.SetOutput(out::MixerMotor);
        } else {
            phase = 6;
        }
    }
    if (phase == 3 || phase == 4)
        phase = hatchClosed ? phase + 1 : 3;
    if (phase == 1 || phase == 2) {
        if (hatchClosed) {
            phase = 1;
        } else if (++phase == 3) {
            m_plant.setGate(gate::AdditiveRequest, false);
            b.MixerText = "ЗАКРОЙТЕ ЛЮК!";
        }
    }
    if (phase == 0 && b.MixerHoldsBatch) {
        b.MixerBatch = wrapAdd(b.MixerBatch, 1);
        if (b.recipe.ADD) {
            m_plant.setGate(gate::AdditiveRequest, true);
            b.MixerText = "ДОБАВКА!";
            phase = 1;
        } else {
            phase = 4;
        }
    }
}

void Sequencer::FinishMixerBatch()
{
    if (m_batch.MixerBatch < m_batch.BatchCount) {
        m_batch.MixSeconds = 0;
        m_batch.MixerPhase = 0;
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
    b.BatchCount = b.DoserBatch = b.MixerBatch = b.MixSeconds = 0;
    m_form.iSL2.enabled = m_form.iSL3.enabled = m_form.iSL5.enabled = true;
    showStartLook(m_form);
}

} // namespace vantor
