#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace vantor {
class Station;
}

namespace vantor::console {

// One moment of the session that the trainer may want to go back to.
struct TimelineEvent
{
    enum class Kind { input, malfunction, fault, batch, run };
    std::int64_t sessionMs = 0;
    Kind kind = Kind::input;
    std::string text;
};

const char *kindName(TimelineEvent::Kind kind);

// The session's story for the console: the inputs as the session journal has them, and
// what followed from them as the plant's state shows it (fault stops, bins running empty,
// batches done, the run starting and ending). Bounded: the oldest events go first.
class SessionTimeline
{
public:
    // `journalPath`: the session journal, read as it grows; empty when none is kept.
    SessionTimeline(std::string journalPath, std::size_t capacity);

    // Notes what the station's state shows at `sessionMs`, after every event. A time
    // before the last one seen (the session taken back) drops what came after it.
    void observe(const Station &station, std::int64_t sessionMs);
    // Takes the lines that the journal has gained since the last reading. A journal written
    // anew (the session taken back, a snapshot loaded) is read again from its start, and
    // the inputs read before go.
    void readJournal();
    // The session goes on from another history (a snapshot loaded) in `station`, at
    // `sessionMs`: nothing seen of the old one stays, and the journal is read again.
    void beginAnotherHistory(const Station &station, std::int64_t sessionMs);
    const std::deque<TimelineEvent> &events() const { return m_events; }
    // Grows with every change, so that a reader knows when to send the events again.
    std::uint64_t version() const { return m_version; }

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
    void forgetJournal();
    void add(std::int64_t sessionMs, TimelineEvent::Kind kind, std::string text);

    std::string m_journalPath;
    std::size_t m_capacity;
    std::deque<TimelineEvent> m_events;
    std::uint64_t m_version = 0;
    // Which file the journal was (a journal written anew is another file, renamed over
    // it), how far it has been read, and the part of a line read so far.
    std::pair<std::uint64_t, std::uint64_t> m_journalFile{0, 0};
    long long m_journalOffset = 0;
    std::string m_partial;
    std::int64_t m_lastMs = -1;
    Seen m_seen;
};

} // namespace vantor::console
