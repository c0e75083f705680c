#include "historian.h"

#include "../session/named_values.h"
#include "../station.h"

#include <cstdlib>

namespace vantor {

namespace {

std::optional<std::int64_t> numberOf(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0')
        return std::nullopt;
    return value;
}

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
    for (const std::string &name : namedValueNames()) {
        const auto value = namedValue(station, name);
        if (!value || value->quoted)
            continue;
        if (value->text.find(',') == std::string::npos) {
            if (const auto n = numberOf(value->text))
                tags.emplace_back(name, *n);
            continue;
        }
        std::size_t from = 0;
        for (int item = 1; from <= value->text.size(); ++item) {
            const std::size_t comma = value->text.find(',', from);
            const std::size_t to = comma == std::string::npos ? value->text.size() : comma;
            if (const auto n = numberOf(value->text.substr(from, to - from)))
                tags.emplace_back(name + std::to_string(item), *n);
            from = to + 1;
        }
    }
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
    for (const auto &[tag, value] : historianTags(station)) {
        const auto last = m_last.find(tag);
        if (last != m_last.end() && last->second == value)
            continue;
        m_last[tag] = value;
        changed.push_back({session, ms, tag, value, 0});
    }
    return changed;
}

} // namespace vantor
