#pragma once

#include "batch_state.h"

#include <functional>
#include <string>

namespace vantor {

struct MimicControls;
struct SequencerControls;
class Plant;
struct Settings;
class RecipeTable;
class RunButtons;
class ModeSwitches;
class ManualControl;

// The batch sequencer: the doser and mixer state machines and the operations around a
// run's outputs. It acts on the plant through the signal words and reads it through the
// mimic, as the last refresh left it.
class Sequencer
{
public:
    struct Links
    {
        const MimicControls &mimic;
        RunButtons &runButtons;
        ModeSwitches &modes;
        ManualControl &manual;
        std::function<void(const std::string &)> report; // the error box
    };
    Sequencer(SequencerControls &controls, Links links, Plant &plant, BatchState &batch,
              const Settings &settings, RecipeTable &recipes);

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
    // Reads the recipe from the file into the batch state's copy; false when the file has
    // no such name, or a value in it the station cannot dose (reported).
    bool LoadRecipe(const std::string &name);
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

    SequencerControls &m_c;
    Links m_links;
    Plant &m_plant;
    BatchState &m_batch;
    const Settings &m_settings;
    RecipeTable &m_recipes;
};

} // namespace vantor
