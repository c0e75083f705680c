#include "historian.h"

#include "../session/named_values.h"
#include "../station.h"

#include <functional>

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

// Each tag's value, in the same order every time.
void readTags(const Station &station,
              const std::function<void(std::string_view name, int item, long long value)> &each)
{
    readNumbers(station, each);
    // What the trends always showed beside the oven's temperature; `print` has the list.
    each("SetPoint", 0, setPoint(station));
}

std::string tagName(std::string_view name, int item)
{
    std::string tag(name);
    if (item > 0)
        tag += std::to_string(item);
    return tag;
}

} // namespace

std::vector<std::pair<std::string, std::int64_t>> historianTags(const Station &station)
{
    std::vector<std::pair<std::string, std::int64_t>> tags;
    readTags(station, [&](std::string_view name, int item, long long value) {
        tags.emplace_back(tagName(name, item), value);
    });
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
    // The tags come in the same order each time: the first sample names them all.
    const bool first = m_last.empty();
    std::size_t at = 0;
    readTags(station, [&](std::string_view name, int item, long long value) {
        if (first)
            m_last.push_back({tagName(name, item), value});
        Tag &tag = m_last[at++];
        if (!first && tag.value == value)
            return;
        tag.value = value;
        changed.push_back({session, ms, tag.name, value, 0});
    });
    return changed;
}

} // namespace vantor
