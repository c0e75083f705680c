#pragma once

#include "../controls.h"

namespace vantor {

struct MainForm;
class Plant;
struct BatchState;
struct ResumeSnapshot;
class Sequencer;

// The interrupted-process window (`Form5`): offered on the first sequencer tick when the
// last shutdown left a run active; continues it where it stopped or drops it.
class ResumeOffer
{
public:
    ResumeOffer(MainForm &form, Plant &plant, BatchState &batch, const ResumeSnapshot &snapshot,
                Sequencer &sequencer);

    void show();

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

    MainForm &m_main;
    Plant &m_plant;
    BatchState &m_batch;
    const ResumeSnapshot &m_snapshot;
    Sequencer &m_sequencer;
};

} // namespace vantor
