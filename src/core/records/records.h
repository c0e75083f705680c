#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lang/language.h"

namespace vantor {

// What Journal.db keeps: one row per batch made and one per event of the station, each
// with the session it belongs to. Times are plant time in milliseconds since the session
// began (counting on across restarts, as the session journal does) and wall time as UTC
// text ("2026-12-13T10:32:05.250Z").

namespace records {
constexpr const char *fileName = "Journal.db";
}

// The kinds of the event journal, as stored in its `kind` column.
namespace eventKind {
constexpr const char *runStarted = VANTOR_TR("EventKind", "run_started");
constexpr const char *paused = VANTOR_TR("EventKind", "paused");
constexpr const char *continued = VANTOR_TR("EventKind", "continued");
constexpr const char *runEnded = VANTOR_TR("EventKind", "run_ended");
constexpr const char *faultStop = VANTOR_TR("EventKind", "fault_stop");
constexpr const char *malfunctionOn = VANTOR_TR("EventKind", "malfunction_on");
constexpr const char *malfunctionOff = VANTOR_TR("EventKind", "malfunction_off");
constexpr const char *binEmpty = VANTOR_TR("EventKind", "bin_empty");
constexpr const char *packerFull = VANTOR_TR("EventKind", "packer_full");
constexpr const char *recipeStored = VANTOR_TR("EventKind", "recipe_stored");
constexpr const char *recipeDeleted = VANTOR_TR("EventKind", "recipe_deleted");
constexpr const char *passwordChanged = VANTOR_TR("EventKind", "password_changed");
constexpr const char *settingsNotWritable = VANTOR_TR("EventKind", "settings_not_writable");
constexpr const char *trainer
    = VANTOR_TR("EventKind", "trainer"); // a trainer's action, worded by event_words.h
// A trainer's action on the session itself (speed, going back, a snapshot loaded), worded
// the same way. The session's journal holds no input for it, so it is no record of the way
// the plant went (whose records are what a replay of that journal makes): the timeline shows
// it, Journal.db does not keep it.
constexpr const char *session = VANTOR_TR("EventKind", "session");
} // namespace eventKind

// Every kind above, in that order.
const std::vector<std::string> &eventKinds();

struct EventRecord
{
    std::string session;
    std::int64_t plantMs = 0;
    std::string wall;
    std::string kind;
    std::string text;
    int branch = 0; // 0: the way the session goes now; N: the Nth way it left
};

// The historian: a named value of the station (`print`'s names, a list's items numbered
// from 1, "BinWeight1") as it stood at a plant second, stored when it differs from the
// last value stored for the tag.
struct HistorianSample
{
    std::string session;
    std::int64_t plantMs = 0;
    std::string tag;
    std::int64_t value = 0;
    int branch = 0;
};

// One bin's share of a batch; `used` is false for a bin the recipe leaves out.
struct BinDose
{
    bool used = false;
    int targetKg = 0;
    int actualKg = 0;
    std::int64_t dosingMs = 0; // from the start of the bin's weighing to its recorded weight
};

struct BatchRecord
{
    std::string session;
    int run = 0; // the session's runs counted from 1
    std::string recipe;
    int batch = 0; // the batch's number within its run
    std::int64_t startMs = 0; // the doser begins weighing it
    std::int64_t endMs = 0; // the mixer's gate is closed again after unloading it
    std::string startWall;
    std::string endWall;
    std::array<BinDose, 4> bins{};
    std::int64_t mixerWaitMs = 0; // the weighed batch waits for the mixer to take it
    std::int64_t additiveWaitMs = 0; // additive requested until the hatch is seen closed
    std::int64_t mixingMs = 0;
    std::int64_t unloadingMs = 0; // the mixer's gate opened until it is closed again
    std::int64_t cycleMs = 0; // end - start
    // The quickest cycle the plant makes of the recipe (the time of the hatch, opened by
    // hand, left out): its weights at the feeders' 2 kg/s, the doser's and the mixer's own
    // steps, the mixing time and the two unloading countdowns.
    std::int64_t idealMs = 0;
    int pauses = 0; // pauses of the run while the batch was in it (fault stops included)
    std::int64_t pausedMs = 0;
    std::string faults; // fault stops and malfunctions during it, "; "-separated
    int branch = 0; // as an event's
};

struct SessionInfo
{
    std::string id;
    std::string startedWall;
    int batches = 0;
    int events = 0;
};

// A filter for a listing; an empty field lets everything through. `text` is a
// case-sensitive substring of an event's kind or text, or of a batch's recipe or faults.
// The ways the session left by a backtrack or a snapshot load are listed only when asked.
struct RecordFilter
{
    std::string kind; // events only
    std::optional<std::int64_t> fromMs; // plant time, inclusive
    std::optional<std::int64_t> toMs; // plant time, inclusive
    std::string text;
    bool abandoned = false; // the rows of the ways left too, each with its branch
};

} // namespace vantor
