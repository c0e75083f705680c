#pragma once

#include "records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class Station;

// Samples every numeric named value of the station once per plant second, after the
// events of the second's first instant (a 500 ms tick at least), and keeps a value only
// when it changed: the trends of the session on plant time, through jumps too.
class Historian
{
public:
    // The samples due at session time `ms`, with `session` as theirs; none within a
    // second already sampled.
    std::vector<HistorianSample> observe(std::int64_t ms, const Station &station,
                                         const std::string &session);

private:
    std::optional<std::int64_t> m_sampledMs;
    std::vector<std::string> m_tags;
    std::vector<long long> m_last;
    std::vector<long long> m_now;
};

// The tags of the station and their values now: the named values that are numbers, a
// list's items as "Name1", "Name2" …, and the oven's set point at its step as "SetPoint".
std::vector<std::pair<std::string, std::int64_t>> historianTags(const Station &station);

} // namespace vantor
