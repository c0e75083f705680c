#pragma once

#include "records/records.h"
#include "records/review.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// A recorded session run again from its starting files and journal, in a scratch
// directory, with its records kept (in memory: no Journal.db is written) and its values
// sampled once a second of session time.
// The session replays exactly, so these are the session's own records and values.
struct ReplayedSession
{
    std::string id; // the session folder's name
    std::vector<InputLine> inputs;
    std::vector<EventRecord> events;
    std::vector<BatchRecord> batches;
    std::vector<Trend> trends;
    std::int64_t endMs = 0;
};

// Names of the trends every replay samples: the weight on the scale, the oven temperature and
// its seven set points, the speed step.
namespace trend {
constexpr const char *scaleWeight = "ScaleWeight";
constexpr const char *ovenTemperature = "OvenTemperature";
constexpr const char *speedStep = "SpeedStep";
std::string setPoint(int n); // "OvenSetPoint1" … "OvenSetPoint7"
} // namespace trend

// Throws std::runtime_error with the reason when the session cannot be read or replayed.
// `extraValues` are named values sampled besides (a rules file's limits).
ReplayedSession replaySession(const std::string &sessionDir,
                              const std::vector<std::string> &extraValues = {});
// The same with the session's journal as given in `journalText`, read from the folder while
// it was whole (a running session's goes on growing, and is rewritten by a backtrack): its
// starting files are read from `sessionDir`.
ReplayedSession replaySession(const std::string &sessionDir, const std::string &journalText,
                              const std::vector<std::string> &extraValues);
// A session's journal as its folder holds it now. Throws std::runtime_error when it is not there.
std::string sessionJournalText(const std::string &sessionDir);

} // namespace vantor
