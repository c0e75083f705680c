/*
 * Runs the oven line. The preparation switch powers the oven displays and the conveyor. Each of
 * the seven set-point buttons asks the keyboard for a temperature, which is stored in the
 * settings. RegulateOven runs on every tick: it picks a speed step from how many set points the
 * oven temperature exceeds, and it drives the pre-bunker feeds. The plant's state is read through
 * the mimic's shown controls, so the line acts on what the last refresh drew.
 */
#include "oven_line.h"

#include "../keyboard/keyboard.h"
#include "../main_form.h"
#include "../plant/mimic.h"
#include "../plant/plant.h"
#include "../shell/settings.h"

namespace vantor {

namespace {
constexpr int HighestSetPoint = 125;
constexpr int ReevaluateAfter = 29; // ticks counted past this re-evaluate the step
} // namespace

OvenLine::OvenLine(OvenLineControls &controls, Links links, Plant &plant, Settings &settings,
                   OvenState &state)
    : m_c(controls)
    , m_links(links)
    , m_plant(plant)
    , m_settings(settings)
    , m_state(state)
{
    m_c.iSR1.onChange = [this] { iSR1Change(); };
    for (int step = 0; step < 7; ++step) {
        m_c.setPointButtons[static_cast<std::size_t>(step)]->onClick
            = [this, step] { askSetPoint(step); };
        // Each step has its own keyboard mode, counted from ovenSetPoint70, so the entered text
        // goes to the step whose button asked.
        m_links.keyboard.registerMode(KeyboardMode::ovenSetPoint70 + step,
                                      {[this, step] { StoreOvenSetPoint(step); }, {}});
    }
}

void OvenLine::iSR1Change()
{
    if (m_c.iSR1.active()) {
        m_links.mimic.powerOvenDisplays(true);
        // Step 3 is 100 percent in SpeedSteps.
        m_state.SpeedStep = 3;
        m_links.mimic.ShowSpeed(m_state.speedPercent());
        m_plant.SetOutput(out::Conveyor);
    } else {
        m_links.mimic.powerOvenDisplays(false);
        m_plant.ClearOutput(out::Conveyor);
        // Turning preparation off also stops both pre-bunker feeds.
        m_plant.ClearOutput(out::PreBunker1Feed);
        m_plant.ClearOutput(out::PreBunker2Feed);
    }
}

void OvenLine::askSetPoint(int step)
{
    m_links.keyboard.request(KeyboardMode::ovenSetPoint70 + step, true, "ВВЕДИТЕ ТЕМПЕРАТУРУ",
                             m_links.mainWindow);
}

void OvenLine::StoreOvenSetPoint(int step)
{
    int v = 0;
    isWholeNumber(m_links.keyboard.EnteredText, &v);
    // There is no lower bound; only values above 125 are clamped, so an entry of 140 stores 125.
    if (v > HighestSetPoint)
        v = HighestSetPoint;
    m_settings.OvenSetPoints[static_cast<std::size_t>(step)] = v;
    showSetPoints();
}

void OvenLine::showSetPoints()
{
    for (std::size_t i = 0; i < 7; ++i)
        m_c.setPointDisplays[i]->value = m_settings.OvenSetPoints[i];
}

void OvenLine::RegulateOven()
{
    const MimicControls &m = m_links.mimic.shown();
    // The dark temperature display tells that the line is not prepared.
    if (!m_links.mimic.ovenDisplaysPowered())
        return;

    // A red conveyor counts as a fault only while the conveyor runs, and the fault also holds the
    // tick count still.
    const bool conveyorFault = m.iTRN.tubeColor == Color::clRed && m.iTRN.flowOn;
    if (conveyorFault) {
        m_plant.ClearOutput(out::Conveyor);
    } else if (++m_state.RegulationTicks > ReevaluateAfter) {
        m_state.RegulationTicks = 0;
        int exceeded = 0;
        for (int setPoint : m_settings.OvenSetPoints)
            exceeded += m_plant.OvenTemperature > setPoint ? 1 : 0;
        // Hotter than every set point: the fastest step there is.
        m_state.SpeedStep = exceeded < 7 ? exceeded : 6;
        m_links.mimic.ShowSpeed(m_state.speedPercent());
    }

    // A red pipe on either pre-bunker stops both feeds and turns preparation off.
    if (m.iP1D.tubeColor != Color::clRed && m.iP2D.tubeColor != Color::clRed) {
        transferPreBunker(out::PreBunker1Feed);
        transferPreBunker(out::PreBunker2Feed);
    } else if (m_c.iSR1.active()) {
        m_plant.ClearOutput(out::PreBunker1Feed);
        m_plant.ClearOutput(out::PreBunker2Feed);
        m_c.iSR1.setActive(false);
    }
}

// The pre-bunker's lamps and its pipe are what the transfer goes by.
void OvenLine::transferPreBunker(int feed)
{
    const MimicControls &m = m_links.mimic.shown();
    const bool first = feed == out::PreBunker1Feed;
    const PipeControl &pipe = first ? m.iP1D : m.iP2D;
    const bool preBunkerEmpty = (first ? m.iL1DL : m.iL2DL).active;
    const bool preBunkerFull = (first ? m.iL1DH : m.iL2DH).active;
    const bool binFull = (first ? m.iL1H : m.iL2H).active;
    // A feed starts only when the pre-bunker is full and the bin is not, and it stops when the
    // pre-bunker is empty or the bin is full.
    if (pipe.flowOn) {
        if (preBunkerEmpty || binFull)
            m_plant.ClearOutput(feed);
    } else if (preBunkerFull && !preBunkerEmpty && !binFull) {
        m_plant.SetOutput(feed);
    }
}

} // namespace vantor
