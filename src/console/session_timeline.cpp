/*
 * Keeps a bounded, time-ordered list of what happened in a session, fed from two sides. input and
 * note turn what the observer hooks report into worded events. observe compares the station's
 * state with the last one seen and adds an event on each change of running, paused, faults, empty
 * bins or mixer batch. Every event goes through add, which places it by session time and also
 * appends it to m_recent, so a reader can fetch just the new events by count. Whenever events are
 * removed other than to make room, the epoch grows and that count restarts.
 */
#include "session_timeline.h"

#include <algorithm>
#include <array>

#include "records/records.h"
#include "session/event_words.h"
#include "station.h"

namespace vantor::console {

namespace {

// Bit i of the value emptyBins returns is set when bin i+1 reports empty.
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
    case TimelineEvent::Kind::fault:
        return "fault";
    case TimelineEvent::Kind::batch:
        return "batch";
    case TimelineEvent::Kind::run:
        return "run";
    case TimelineEvent::Kind::trainer:
        return "trainer";
    }
    // Reached only for a value outside the enum.
    return "";
}

// A capacity of 0 is raised to 1, so add always has room for the new event.
SessionTimeline::SessionTimeline(std::size_t capacity, std::function<const Station *()> station,
                                 std::function<std::int64_t()> sessionClock)
    : m_capacity(std::max<std::size_t>(capacity, 1))
    , m_station(std::move(station))
    , m_sessionClock(std::move(sessionClock))
{
}

void SessionTimeline::input(std::int64_t, const Input &input)
{
    // The trainer's inputs come worded as the trainer's actions; a mark is the journal's.
    const Station *station = m_station();
    // Without a station nothing is recorded. The station's own time stamp is ignored; the event is
    // placed at the session clock's time as read now.
    if (!station || trainerInput(input) || input.kind == Input::Kind::mark)
        return;
    const std::int64_t now = m_sessionClock();
    add(now, TimelineEvent::Kind::input, inputWords(*station, input, now));
}

void SessionTimeline::note(std::int64_t, const char *kind, const std::string &text)
{
    // Any kind other than these three is ignored.
    if (std::string(kind) == eventKind::trainer || std::string(kind) == eventKind::session)
        add(m_sessionClock(), TimelineEvent::Kind::trainer, text);
    else if (std::string(kind) == eventKind::faultStop)
        add(m_sessionClock(), TimelineEvent::Kind::fault, "fault stop: " + text);
}

void SessionTimeline::beginAnotherHistory(const Station &station, std::int64_t sessionMs)
{
    m_events.clear();
    newEpoch();
    // The session time recorded here is what a later observe compares against to detect the
    // session being taken back.
    m_lastMs = sessionMs;
    // The station's present state counts as already seen, so the next observe reports only changes
    // from it, and not, for example, a run start for a run already going.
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
    // A time earlier than the last observation means the session was taken back, so the events
    // after that time are dropped before any changes are looked for. m_seen is not reset here.
    if (sessionMs < m_lastMs)
        dropAfter(sessionMs);
    m_lastMs = sessionMs;
    const Plant &plant = station.plant();
    const Seen now = seen(station);

    if (now.running && !m_seen.running)
        add(sessionMs, TimelineEvent::Kind::run, "run started");
    if (!now.running && m_seen.running)
        add(sessionMs, TimelineEvent::Kind::run, "run ended");
    // A fault stop is told by the station, as the event journal has it.
    if (now.running && now.paused && !m_seen.paused && now.faults == 0)
        add(sessionMs, TimelineEvent::Kind::run, "run paused");
    if (now.running && !now.paused && m_seen.paused)
        add(sessionMs, TimelineEvent::Kind::run, "run continued");
    for (std::size_t i = 0; i < emptyBinBits.size(); ++i) {
        const unsigned bit = 1u << i;
        if ((now.emptyBins & bit) && !(m_seen.emptyBins & bit))
            add(sessionMs, TimelineEvent::Kind::fault, "bin " + std::to_string(i + 1) + " empty");
    }
    // A new or changed set of faults is reported here, except in the observation in which the run
    // becomes paused: that is the fault stop the station notes itself. All faults clearing is not
    // reported.
    if (now.faults != 0 && now.faults != m_seen.faults && !(now.paused && !m_seen.paused))
        add(sessionMs, TimelineEvent::Kind::fault, "fault: " + faultWords(plant.FaultWord));
    // Reported only when the batch number changes to a positive value; a change back to 0 adds
    // nothing.
    if (now.mixerBatch != m_seen.mixerBatch && now.mixerBatch > 0)
        add(sessionMs, TimelineEvent::Kind::batch, "mixer batch " + std::to_string(now.mixerBatch));
    m_seen = now;
}

void SessionTimeline::dropAfter(std::int64_t sessionMs)
{
    // The epoch grows only when something was actually removed, so going back to a time after the
    // last event keeps a reader's count valid.
    if (std::erase_if(m_events,
                      [sessionMs](const TimelineEvent &e) { return e.sessionMs > sessionMs; })
        > 0)
        newEpoch();
}

void SessionTimeline::newEpoch()
{
    // Any reader holding a count from an earlier epoch has to start again from events().
    ++m_epoch;
    m_added = 0;
    m_recent.clear();
}

std::optional<std::vector<TimelineEvent>> SessionTimeline::addedSince(std::uint64_t count) const
{
    // Example: with capacity 8 and 10 additions in this epoch, m_recent holds the last 8. count 4
    // returns the last 6. count 1 would need 9 and gives empty. A count above 10 belongs to
    // another epoch and also gives empty.
    if (count > m_added || m_added - count > m_recent.size())
        return std::nullopt;
    return std::vector<TimelineEvent>(m_recent.end() - static_cast<std::ptrdiff_t>(m_added - count),
                                      m_recent.end());
}

void SessionTimeline::add(std::int64_t sessionMs, TimelineEvent::Kind kind, std::string text)
{
    // When the list is full, its earliest-timed event is dropped before the new one is placed,
    // whatever the new event's time.
    if (m_events.size() == m_capacity)
        m_events.pop_front();
    // Journal lines and observations arrive in their own orders; the timeline is by time.
    const auto at = std::upper_bound(
        m_events.begin(), m_events.end(), sessionMs,
        [](std::int64_t ms, const TimelineEvent &e) { return ms < e.sessionMs; });
    // upper_bound places the event after any events of the same time, so events at one instant
    // keep their order of arrival.
    const TimelineEvent &added
        = *m_events.insert(at, TimelineEvent{sessionMs, kind, std::move(text)});
    if (m_recent.size() == m_capacity)
        m_recent.pop_front();
    // m_recent keeps a copy of each event in arrival order, not time order; the reader places them
    // by time, as added() describes.
    m_recent.push_back(added);
    ++m_added;
}

} // namespace vantor::console
