#pragma once

#include "records/records.h"
#include "records/review.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

// A recorded session run again from its starting files and journal, in a scratch
// directory, with its records kept and its values sampled once a second of session time.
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

} // namespace vantor
