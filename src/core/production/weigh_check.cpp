/*
 * Checks the scale on each mimic refresh. With no run on the control page it only shows the
 * weight. Otherwise, while a bin is dosing and its target is not yet reached, it records the bin's
 * weight, withdraws the mixer permit once within DeltaX of the target, and stops that bin's feeder
 * at the target.
 */
#include "sequencer.h"

#include "../plant/manual_control.h"
#include "../plant/plant.h"
#include "../shell/mode_switches.h"
#include "../shell/settings.h"
#include "phases.h"

namespace vantor {

void Sequencer::WeighCheck()
{
    if (!m_batch.Running && m_links.modes.page() == ModeSwitches::ControlPage) {
        m_links.manual.showWeight(m_plant.CurrentWeight());
        return;
    }
    if (m_batch.DoseReached)
        return;

    const int w = m_plant.CurrentWeight();
    const int n = m_batch.DoserStep;
    if (n >= DoseStep::bin1 && n <= DoseStep::bin4) {
        const auto bin = static_cast<std::size_t>(n - 1);
        const int target = m_batch.recipe.W[bin];
        m_batch.BinWeight[bin] = w;
        // Signed 64-bit so that a target near the 32-bit limit cannot wrap.
        if (static_cast<long long>(w) >= static_cast<long long>(target) - m_settings.DeltaX)
            m_batch.MixerPermit = false;
        // For example, with target 100 and DeltaX 5, a weight of 95 clears the permit, and 100
        // stops the feeder and sets DoseReached, which skips every later check.
        if (w >= target) {
            m_plant.ClearOutput(out::binFeeder(n));
            m_batch.DoseReached = true;
        }
    }
    m_batch.sumScaleTotal();
}

} // namespace vantor
