#pragma once

#include "records/station_observer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantor {
class Station;
}

namespace vantor::console {

// One moment of the session that the trainer may want to go back to.
struct TimelineEvent
{
    enum class Kind { input, trainer, fault, batch, run };
    std::int64_t sessionMs = 0;
    Kind kind = Kind::input;
    std::string text;
};

const char *kindName(TimelineEvent::Kind kind);

// The session's story for the console, in the operator's words: the inputs and the
// trainer's actions as the session tells them, and what followed from them as the plant's
// state shows it (fault stops, bins running empty, batches done, the run starting and
// ending). Bounded: the oldest events go first.
class SessionTimeline : public StationObserver
{
public:
    // `station`: the running station, whose controls name the inputs; `sessionClock`: the
    // session time now.
    SessionTimeline(std::size_t capacity, std::function<const Station *()> station,
                    std::function<std::int64_t()> sessionClock);

    // Notes what the station's state shows at `sessionMs`, after every event. A time
    // before the last one seen (the session taken back) drops what came after it.
    void observe(const Station &station, std::int64_t sessionMs);
    // The session goes on from another history (a snapshot loaded) in `station`, at
    // `sessionMs`: nothing seen of the old one stays.
    void beginAnotherHistory(const Station &station, std::int64_t sessionMs);
    const std::deque<TimelineEvent> &events() const { return m_events; }
    std::size_t capacity() const { return m_capacity; }
    // Grows whenever events are taken away other than the oldest to make room (the session
    // taken back, another history): a reader then starts again from events().
    std::uint64_t epoch() const { return m_epoch; }
    // Events added in this epoch, in the order they came. A reader that holds the first
    // `count` of them gets the rest from addedSince(count); placed by time, with the oldest
    // dropped beyond capacity(), they make its copy of events() again.
    std::uint64_t added() const { return m_added; }
    // Empty when the events after the first `count` are no longer all at hand.
    std::optional<std::vector<TimelineEvent>> addedSince(std::uint64_t count) const;

    // What the session tells: its inputs and the trainer's actions.
    void input(std::int64_t stationMs, const Input &input) override;
    void note(std::int64_t stationMs, const char *kind, const std::string &text) override;
    void attached(std::function<void(const std::string &)>) override { }
    void stationStarted(std::int64_t) override { }
    void observe(const ObservedState &) override { }

private:
    struct Seen
    {
        bool running = false;
        bool paused = false;
        unsigned faults = 0;
        unsigned emptyBins = 0;
        int mixerBatch = 0;
    };

    static Seen seen(const Station &station);
    void dropAfter(std::int64_t sessionMs);
    void newEpoch();
    void add(std::int64_t sessionMs, TimelineEvent::Kind kind, std::string text);

    std::size_t m_capacity;
    std::function<const Station *()> m_station;
    std::function<std::int64_t()> m_sessionClock;
    std::deque<TimelineEvent> m_events;
    // The latest additions of this epoch, at most capacity of them.
    std::deque<TimelineEvent> m_recent;
    std::uint64_t m_epoch = 0;
    std::uint64_t m_added = 0;
    std::int64_t m_lastMs = -1;
    Seen m_seen;
};

} // namespace vantor::console
