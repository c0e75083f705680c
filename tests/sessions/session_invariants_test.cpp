#include "production/phases.h"
#include "random_session.h"
#include "station.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

using namespace vantor;
using vantor::test::TempDir;

namespace {

// Seeds of their own: the recorded sessions use 1 to 300.
constexpr int FirstSeed = 1001;
constexpr int SessionCount = 300;

int modeSwitchesOn(const MainForm &f)
{
    int on = 0;
    for (const Switch *s : {&f.iSL1, &f.iSL2, &f.iSL3, &f.iSL4, &f.iSL5})
        on += s->active() ? 1 : 0;
    return on;
}

bool somethingTakesTouches(const Station &station)
{
    for (const std::string &name : station.controlNames()) {
        if (station.control(name)->operable())
            return true;
    }
    return false;
}

// What must hold after every step of any session, whatever was touched; a run's end is
// told from the step before.
class Invariants
{
public:
    // Empty when all hold; otherwise what broke.
    std::string check(const Station &station, const std::string &step)
    {
        std::string broken;
        const BatchState &b = station.batch();
        if (const int on = modeSwitchesOn(station.form()); on != 1)
            broken += std::to_string(on) + " mode switches on; ";
        if (!somethingTakesTouches(station))
            broken += "neither the main window nor a frame takes touches; ";
        // A batch count of 0 still makes one batch.
        const int batches = std::max(1, b.BatchCount);
        if (b.Running && b.DoserStep != DoseStep::loadRecipe
            && (b.MixerBatch > batches || b.DoserBatch > batches))
            broken += "counters " + std::to_string(b.DoserBatch) + "/"
                + std::to_string(b.MixerBatch) + " beyond the batch count "
                + std::to_string(b.BatchCount) + "; ";
        // A run that ended by itself has dropped every batch it weighed into the mixer.
        const bool restarted = step.find("> restart") != std::string::npos
            || step.find("> start") != std::string::npos;
        if (m_wasRunning && !b.Running && !restarted && b.ScaleTotal != 0)
            broken += std::to_string(b.ScaleTotal)
                + " kg weighed and left in the scale at the end of the run; ";
        m_wasRunning = b.Running;
        return broken;
    }

private:
    bool m_wasRunning = false;
};

class SessionInvariants : public ::testing::TestWithParam<int>
{
};

} // namespace

// Random operator sessions never bring the station into a state the operator cannot
// leave or that loses material: run under the sanitizers too, they also find memory
// faults along the way.
TEST_P(SessionInvariants, HoldAfterEveryStep)
{
    TempDir dir;
    test::SessionPlayer session(static_cast<std::uint64_t>(GetParam()), dir.path());
    Invariants invariants;
    std::string transcript;
    std::string step;
    while (session.step(step)) {
        transcript += step;
        if (const Station *station = session.station()) {
            const std::string broken = invariants.check(*station, step);
            ASSERT_TRUE(broken.empty()) << broken << "\nafter:\n" << transcript;
        }
        step.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionInvariants,
                         ::testing::Range(FirstSeed, FirstSeed + SessionCount));
