#include "oven_line.h"

#include "../keyboard/keyboard.h"
#include "../main_form.h"
#include "../plant/plant.h"
#include "../shell/settings.h"

namespace vantor {

namespace {
constexpr int HighestSetPoint = 125;
constexpr int ReevaluateAfter = 29; // ticks counted past this re-evaluate the step
} // namespace

OvenLine::OvenLine(MainForm &form, Plant &plant, Settings &settings, OvenState &state,
                   Keyboard &keyboard)
    : m_form(form)
    , m_plant(plant)
    , m_settings(settings)
    , m_state(state)
    , m_keyboard(keyboard)
{
    form.iSR1.onChange = [this] { iSR1Change(); };
    for (int step = 0; step < 7; ++step) {
        form.setPointButtons[step]->onClick = [this, step] { askSetPoint(step); };
        keyboard.registerMode(2 + step, {[this, step] { StoreOvenSetPoint(step); }, {}});
    }
}

void OvenLine::iSR1Change()
{
    MainForm &f = m_form;
    if (f.iSR1.active()) {
        f.iSST.powerOff = false;
        f.iSSV.powerOff = false;
        m_state.SpeedStep = 3;
        f.iSSV.value = m_state.speedPercent();
        m_plant.SetOutput(out::Conveyor);
    } else {
        f.iSST.powerOff = true;
        f.iSSV.powerOff = true;
        m_plant.ClearOutput(out::Conveyor);
        m_plant.ClearOutput(out::PreBunker1Feed);
        m_plant.ClearOutput(out::PreBunker2Feed);
    }
}

void OvenLine::askSetPoint(int step)
{
    m_form.form1.enabled = false;
    m_keyboard.request(2 + step, true, "ВВЕДИТЕ ТЕМПЕРАТУРУ");
}

void OvenLine::StoreOvenSetPoint(int step)
{
    int v = 0;
    isWholeNumber(m_keyboard.EnteredText, &v);
    if (v > HighestSetPoint)
        v = HighestSetPoint;
    m_settings.OvenSetPoints[static_cast<std::size_t>(step)] = v;
    showSetPoints();
}

void OvenLine::showSetPoints()
{
    for (int i = 0; i < 7; ++i)
        m_form.setPointDisplays[i]->value = m_settings.OvenSetPoints[static_cast<std::size_t>(i)];
}

void OvenLine::RegulateOven()
{
    MainForm &f = m_form;
    if (f.iSST.powerOff)
        return;

    const bool conveyorFault = f.iTRN.tubeColor == Color::clRed && f.iTRN.flowOn;
    if (conveyorFault) {
        m_plant.ClearOutput(out::Conveyor);
    } else if (++m_state.RegulationTicks > ReevaluateAfter) {
        m_state.RegulationTicks = 0;
        int exceeded = 0;
        for (int setPoint : m_settings.OvenSetPoints)
            exceeded += m_plant.OvenTemperature > setPoint ? 1 : 0;
        // Hotter than every set point: the fastest step there is.
        m_state.SpeedStep = exceeded < 7 ? exceeded : 6;
        f.iSSV.value = m_state.speedPercent();
    }

    if (f.iP1D.tubeColor != Color::clRed && f.iP2D.tubeColor != Color::clRed) {
        transferPreBunker(out::PreBunker1Feed);
        transferPreBunker(out::PreBunker2Feed);
    } else if (f.iSR1.active()) {
        m_plant.ClearOutput(out::PreBunker1Feed);
        m_plant.ClearOutput(out::PreBunker2Feed);
        f.iSR1.setActive(false);
    }
}

void OvenLine::transferPreBunker(int feed)
{
    MainForm &f = m_form;
    const bool first = feed == out::PreBunker1Feed;
    const PipeControl &pipe = first ? f.iP1D : f.iP2D;
    const bool preBunkerEmpty = (first ? f.iL1DL : f.iL2DL).active;
    const bool preBunkerFull = (first ? f.iL1DH : f.iL2DH).active;
    const bool binFull = (first ? f.iL1H : f.iL2H).active;
    if (pipe.flowOn) {
        if (preBunkerEmpty || binFull)
            m_plant.ClearOutput(feed);
    } else if (preBunkerFull && !preBunkerEmpty && !binFull) {
        m_plant.SetOutput(feed);
    }
}

} // namespace vantor
