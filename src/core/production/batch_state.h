#pragma once

#include "../arith.h"
#include "../recipes/recipe.h"

#include <array>
#include <cstdint>
#include <string>

namespace vantor {

// The state of a production run: flags, the two state machines, the recipe copy and the
// values that the mimic shows (the displays only show them; the rules use these fields).
struct BatchState
{
    bool Running = false;
    bool Paused = false;
    bool FirstTick = true;
    bool ResumePending = false;
    int DoserStep = 0;
    int DoserPhase = 0;
    int MixerPhase = 0;
    bool MixerPermit = true;
    bool DoseReached = true;
    int DumpCountdown = 10;
    int UnloadCountdown = 10;
    std::uint8_t SavedOutWord = 0;
    std::uint8_t SavedGateWord = 0;
    int MixerLoadedAtExit = 0;
    std::string SelectedRecipe;

    // Copy of the recipe, read once per run.
    Recipe recipe;

    int DoserBatch = 0;
    int MixerBatch = 0;
    int BatchCount = 0;
    std::array<int, 4> BinWeight{};
    int ScaleTotal = 0;
    int MixSeconds = 0;
    std::string DoserText;
    std::string MixerText;
    bool MixerHoldsBatch = false;

    bool producing() const { return Running && !Paused; }
    // ScaleTotal := the sum of the four bin weights (wrapping, as restored values may be
    // anything).
    void sumScaleTotal()
    {
        ScaleTotal = 0;
        for (int w : BinWeight)
            ScaleTotal = wrapAdd(ScaleTotal, w);
    }
};

} // namespace vantor
