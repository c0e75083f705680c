#pragma once

#include "batch_state.h"

namespace vantor {

struct MainForm;
class Plant;
struct Settings;

// The batch sequencer: the doser and mixer state machines and the operations around a
// run's outputs. It acts on the plant through the signal words and reads it through the
// mimic.
class Sequencer
{
public:
    Sequencer(MainForm &form, Plant &plant, BatchState &batch, const Settings &settings)
        : m_form(form), m_plant(plant), m_batch(batch), m_settings(settings)
    {
    }

    // First step of every mimic refresh: shows the growing weight and stops the feeder
    // at the target.
    void WeighCheck();

    void PauseOutputs();
    void RestoreOutputs();

private:
    MainForm &m_form;
    Plant &m_plant;
    BatchState &m_batch;
    const Settings &m_settings;
};

} // namespace vantor
