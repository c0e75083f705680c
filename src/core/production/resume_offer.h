#pragma once

#include "../controls.h"

namespace vantor {

class Plant;
struct BatchState;
struct RunRecord;
class Sequencer;
class RunButtons;
class ModeSwitches;

// The interrupted-process window (`Form5`): offered on the first sequencer tick when the
// last shutdown left a run active; continues it where it stopped or drops it.
class ResumeOffer
{
public:
    struct Links
    {
        RunButtons &runButtons;
        ModeSwitches &modes;
        Sequencer &sequencer;
    };
    // `record` is the run as the settings file held it at start-up.
    ResumeOffer(const RunRecord &record, Links links, Plant &plant, BatchState &batch);

    void show();
    // A new run starts: an offer shown, or still to be shown, goes as "ОТМЕНИТЬ" would
    // take it.
    void withdraw();

    Window form{"Form5", (1016 - 581) / 2, (760 - 378) / 2};
    Panel Panel1{"Panel1", &form, Color::clSilver};
    Label dxfLabel1{"dxfLabel1", &Panel1, "ОБНАРУЖЕН"};
    Label dxfLabel2{"dxfLabel2", &Panel1, "НЕЗАВЕРШЁННЫЙ ПРОЦЕСС !"};
    Label LName{"LName", &Panel1};
    ColorButtonControl dxfColorButton1{"dxfColorButton1", &Panel1, Color::clGreen, {"ПРОДОЛЖИТЬ"}};
    ColorButtonControl dxfColorButton2{"dxfColorButton2", &Panel1, Color::clRed, {"ОТМЕНИТЬ"}};

private:
    void ContinueInterruptedRun();
    void DiscardInterruptedRun();

    const RunRecord &m_record;
    Links m_links;
    Plant &m_plant;
    BatchState &m_batch;
};

} // namespace vantor
