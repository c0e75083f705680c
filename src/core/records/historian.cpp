#include "historian.h"

#include "../session/named_values.h"
#include "../station.h"

#include <utility>

namespace vantor {

namespace {

// The oven's set point at the speed step it runs.
int setPoint(const Station &s)
{
    const auto &setPoints = s.settings().OvenSetPoints;
    const int step = s.oven().SpeedStep;
    return step >= 0 && step < static_cast<int>(setPoints.size())
        ? setPoints[static_cast<std::size_t>(step)]
        : 0;
}

} // namespace

std::vector<std::pair<std::string, std::int64_t>> historianTags(const Station &station)
{
    std::vector<std::pair<std::string, std::int64_t>> tags;
    std::vector<long long> values;
    readNumbers(station, values);
    const std::vector<std::string> names = numberNames(station);
    for (std::size_t i = 0; i < names.size(); ++i)
        tags.emplace_back(names[i], values[i]);
    // What the trends always showed beside the oven's temperature; `print` has the list.
    tags.emplace_back("SetPoint", setPoint(station));
    return tags;
}

std::vector<HistorianSample> Historian::observe(std::int64_t ms, const Station &station,
                                                const std::string &session)
{
    std::vector<HistorianSample> changed;
    // Every event of the instant sampled counts: the value at a second is the state after
    // all that happened at its first instant.
    if (m_sampledMs && *m_sampledMs / 1000 == ms / 1000 && *m_sampledMs != ms)
        return changed;
    m_sampledMs = ms;
    readNumbers(station, m_now);
    m_now.push_back(setPoint(station));
    // The first sample names the tags and keeps them all; the values come in that order.
    const bool first = m_tags.empty();
    if (first) {
        m_tags = numberNames(station);
        m_tags.emplace_back("SetPoint");
    }
    for (std::size_t i = 0; i < m_now.size(); ++i) {
        if (first || m_now[i] != m_last[i])
            changed.push_back({session, ms, m_tags[i], m_now[i], 0});
    }
    std::swap(m_now, m_last);
    return changed;
}

} // namespace vantor
