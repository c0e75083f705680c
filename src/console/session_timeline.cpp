#include "session_timeline.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sys/stat.h>

#include "station.h"

namespace vantor::console {

namespace {

constexpr std::array<int, 4> emptyBinBits{in::Bin1Empty, in::Bin2Empty, in::Bin3Empty,
                                          in::Bin4Empty};

unsigned emptyBins(const Plant &plant)
{
    unsigned bins = 0;
    for (std::size_t i = 0; i < emptyBinBits.size(); ++i) {
        if (TestBit(emptyBinBits[i], plant.InWord))
            bins |= 1u << i;
    }
    return bins;
}

// The faults of the plant's elements: bits 0 to 7 of the fault word. (Its healthy bit 8 is
// clear too before the first write after a start, which is no fault.)
unsigned faults(const Plant &plant)
{
    return plant.FaultWord & 0xFFu;
}

} // namespace

const char *kindName(TimelineEvent::Kind kind)
{
    switch (kind) {
    case TimelineEvent::Kind::input:
        return "input";
    case TimelineEvent::Kind::malfunction:
        return "malfunction";
    case TimelineEvent::Kind::fault:
        return "fault";
    case TimelineEvent::Kind::batch:
        return "batch";
    case TimelineEvent::Kind::run:
        return "run";
    }
    return "";
}

SessionTimeline::SessionTimeline(std::string journalPath, std::size_t capacity)
    : m_journalPath(std::move(journalPath))
    , m_capacity(std::max<std::size_t>(capacity, 1))
{
}

void SessionTimeline::readJournal()
{
    if (m_journalPath.empty())
        return;
    std::ifstream file(m_journalPath, std::ios::binary);
    struct stat status = {};
    if (!file || ::stat(m_journalPath.c_str(), &status) != 0)
        return;
    const std::pair<std::uint64_t, std::uint64_t> identity{status.st_dev, status.st_ino};
    file.seekg(0, std::ios::end);
    const long long size = file.tellg();
    // Written anew: the lines read so far are another journal's, whatever its size.
    if (identity != m_journalFile || size < m_journalOffset)
        forgetJournal();
    m_journalFile = identity;
    if (size == m_journalOffset)
        return;
    file.seekg(m_journalOffset);
    std::string chunk(static_cast<std::size_t>(size - m_journalOffset), '\0');
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    m_journalOffset += file.gcount();
    chunk.resize(static_cast<std::size_t>(file.gcount()));
    m_partial += chunk;

    std::size_t start = 0;
    for (std::size_t end = 0; (end = m_partial.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = m_partial.substr(start, end - start);
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos)
            continue;
        long long ms = 0;
        try {
            ms = std::stoll(line.substr(0, blank));
        } catch (const std::exception &) {
            continue; // not a line of the journal's form: nothing to show
        }
        std::string command = line.substr(blank + 1);
        // A new password's hash is there for a replay, not for the trainer's eyes.
        if (command.starts_with("secret enter "))
            command.erase(std::min(command.find(' ', 13), command.size()));
        const auto kind = command.starts_with("malfunction") ? TimelineEvent::Kind::malfunction
                                                             : TimelineEvent::Kind::input;
        add(ms, kind, std::move(command));
    }
    m_partial.erase(0, start);
}

void SessionTimeline::forgetJournal()
{
    std::erase_if(m_events, [](const TimelineEvent &e) {
        return e.kind == TimelineEvent::Kind::input || e.kind == TimelineEvent::Kind::malfunction;
    });
    m_journalOffset = 0;
    m_partial.clear();
    ++m_version;
}

void SessionTimeline::beginAnotherHistory(const Station &station, std::int64_t sessionMs)
{
    m_events.clear();
    forgetJournal();
    m_journalFile = {0, 0};
    m_lastMs = sessionMs;
    m_seen = seen(station);
}

SessionTimeline::Seen SessionTimeline::seen(const Station &station)
{
    const Plant &plant = station.plant();
    const BatchState &batch = station.batch();
    return {batch.Running, batch.Paused, faults(plant), emptyBins(plant), batch.MixerBatch};
}

void SessionTimeline::observe(const Station &station, std::int64_t sessionMs)
{
    if (sessionMs < m_lastMs)
        dropAfter(sessionMs);
    m_lastMs = sessionMs;
    const Plant &plant = station.plant();
    const Seen now = seen(station);

    if (now.running && !m_seen.running)
        add(sessionMs, TimelineEvent::Kind::run, "run started");
    if (!now.running && m_seen.running)
        add(sessionMs, TimelineEvent::Kind::run, "run ended");
    if (now.running && now.paused && !m_seen.paused)
        add(sessionMs, TimelineEvent::Kind::fault,
            now.faults != 0 ? "fault stop: fault word " + std::to_string(plant.FaultWord)
                            : std::string("run paused"));
    if (now.running && !now.paused && m_seen.paused)
        add(sessionMs, TimelineEvent::Kind::run, "run continued");
    for (std::size_t i = 0; i < emptyBinBits.size(); ++i) {
        const unsigned bit = 1u << i;
        if ((now.emptyBins & bit) && !(m_seen.emptyBins & bit))
            add(sessionMs, TimelineEvent::Kind::fault, "bin " + std::to_string(i + 1) + " empty");
    }
    if (now.faults != 0 && now.faults != m_seen.faults && !(now.paused && !m_seen.paused))
        add(sessionMs, TimelineEvent::Kind::fault, "fault word " + std::to_string(plant.FaultWord));
    if (now.mixerBatch != m_seen.mixerBatch && now.mixerBatch > 0)
        add(sessionMs, TimelineEvent::Kind::batch, "mixer batch " + std::to_string(now.mixerBatch));
    m_seen = now;
}

void SessionTimeline::dropAfter(std::int64_t sessionMs)
{
    std::erase_if(m_events,
                  [sessionMs](const TimelineEvent &e) { return e.sessionMs > sessionMs; });
    ++m_version;
}

void SessionTimeline::add(std::int64_t sessionMs, TimelineEvent::Kind kind, std::string text)
{
    if (m_events.size() == m_capacity)
        m_events.pop_front();
    // Journal lines and observations arrive in their own orders; the timeline is by time.
    const auto at = std::upper_bound(
        m_events.begin(), m_events.end(), sessionMs,
        [](std::int64_t ms, const TimelineEvent &e) { return ms < e.sessionMs; });
    m_events.insert(at, TimelineEvent{sessionMs, kind, std::move(text)});
    ++m_version;
}

} // namespace vantor::console
