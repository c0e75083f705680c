#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

namespace vantor {

struct BatchState;
class Plant;

// The run that was active at the last shutdown, as the settings file holds it in
// "Производство"; offered for continuing at the next start.
struct RunRecord
{
    int running = 0;
    std::string recipe;
    std::array<int, 4> binWeights{};
    int mixSeconds = 0;
    int doserStep = 0;
    int doserPhase = 0;
    int mixerPhase = 0;
    int inWord = 0xD4AA; // the plant at rest
    int faultWord = 0;
    int mixerLoaded = 0;
    std::string doserText;
    std::string mixerText;
    int doserBatch = 0;
    int mixerBatch = 0;
    int savedOutWord = 0;
    int savedGateWord = 0;
};

// Where the running station keeps what a record holds.
struct LiveRun
{
    BatchState &batch;
    Plant &plant;
};

// One field of the stored run: its settings key, where the record keeps it, how the
// shutdown takes it from the live run, how the start-up or the resume gives it back, and
// the control that shows it while the station runs.
struct RunField
{
    enum class Kind { number, flag, byte, text };
    enum class Restored { atStartUp, onResume };

    const char *key; // in the settings file's section "Производство"
    Kind kind; // flags read as 0/1 (any number but 0 is 1); bytes keep their low 8 bits
    int &(*number)(RunRecord &); // the record's value, for every kind but text
    std::string &(*text)(RunRecord &); // the record's value, for text
    void (*collect)(RunRecord &, const LiveRun &);
    void (*restore)(const RunRecord &, LiveRun &);
    Restored restored;
    const char *shownBy; // the control showing the live value, or null
};

inline constexpr const char *RunSection = "Производство";

// Every field of the stored run, in the settings file's order.
std::span<const RunField> runFields();

// The shutdown: the record of the live run.
RunRecord collectRun(const LiveRun &live);
// Gives the record's fields restored at `when` back to the live run.
void restoreRun(const RunRecord &record, LiveRun &live, RunField::Restored when);

} // namespace vantor
