#pragma once

#include "batch_state.h"

namespace vantor {

struct MainForm;
class Plant;
struct Settings;
class RecipeTable;

// The batch sequencer: the doser and mixer state machines and the operations around a
// run's outputs. It acts on the plant through the signal words and reads it through the
// mimic, as the last refresh left it.
class Sequencer
{
public:
    Sequencer(MainForm &form, Plant &plant, BatchState &batch, const Settings &settings,
              RecipeTable &recipes)
        : m_form(form)
        , m_plant(plant)
        , m_batch(batch)
        , m_settings(settings)
        , m_recipes(recipes)
    {
    }

    // Sequencer tick, step 2: a fault shown while producing pauses the run.
    void faultStop();
    // Sequencer tick, steps 4 to 6: one doser step and one mixer step of a producing run.
    void step();

    // First step of every mimic refresh: shows the growing weight and stops the feeder
    // at the target.
    void WeighCheck();

    void PauseRun();
    void PauseOutputs();
    void RestoreOutputs();
    bool LoadRecipe();
    void RetareForResume(int bin);

private:
    // Doser
    void AdvanceDoserStep();
    void DoseBin(int bin);
    bool CheckBinNotEmpty(int bin);
    void DumpToMixer();
    void ClearScaleDisplays();
    void NextDoserBatch();
    // Mixer
    void MixerStep();
    void FinishMixerBatch();
    void endRun();

    bool faultShown() const;

    MainForm &m_form;
    Plant &m_plant;
    BatchState &m_batch;
    const Settings &m_settings;
    RecipeTable &m_recipes;
};

} // namespace vantor
