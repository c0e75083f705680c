#pragma once

namespace vantor {

struct MimicControls;
struct BatchState;
class ColorButtonControl;
class Control;
class Sequencer;
class Keyboard;
class RunButtons;
class ModeSwitches;
class ResumeOffer;

// The start button: starts a run after asking for the number of batches, pauses it and
// continues it. A new run takes the place of an interrupted one still offered.
class RunControl
{
public:
    struct Links
    {
        Control &mainWindow;
        const MimicControls &mimic;
        RunButtons &runButtons;
        ModeSwitches &modes;
        Sequencer &sequencer;
        Keyboard &keyboard;
        ResumeOffer &resumeOffer;
    };
    RunControl(ColorButtonControl &StartB, Links links, BatchState &batch);

private:
    void StartBClick();
    bool startAllowed() const;
    void StartRun();
    void ContinueRun();

    Links m_links;
    BatchState &m_batch;
};

} // namespace vantor
