#pragma once

namespace vantor {

struct MainForm;
struct BatchState;
class Sequencer;
class Keyboard;

// The start button: starts a run after asking for the number of batches, pauses it and
// continues it.
class RunControl
{
public:
    RunControl(MainForm &form, BatchState &batch, Sequencer &sequencer, Keyboard &keyboard);

private:
    void StartBClick();
    bool startAllowed() const;
    void StartRun();
    void ContinueRun();

    MainForm &m_form;
    BatchState &m_batch;
    Sequencer &m_sequencer;
    Keyboard &m_keyboard;
};

} // namespace vantor
