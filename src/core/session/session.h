#pragma once

#include "records/rebuilt_records.h"
#include "session/input.h"
#include "session/journal_entries.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {

class Journal;
class Station;
class StationObserver;

// What a session refuses to do, and why; nothing has changed.
struct SessionError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A training session: the running station, its journal, its snapshots and who is told
// what happens in it. Everything that is done to a session comes through here as a typed
// call: the inputs, the trainer's commands, going back in time, snapshots. A backtrack or a
// snapshot load rebuilds the station from the session's starting files and journal; every
// step that can fail is done before anything on disk is replaced.
class Session
{
public:
    // A session that starts and ends its own stations in `workDir` (vantor-sim).
    explicit Session(std::string workDir);
    // The panel's session: its one station is made here and started by `start`; a close
    // leaves it ended, and a rebuilt station replaces it, `onReplaced` told.
    struct OnPanel
    {
    };
    Session(std::string workDir, OnPanel);
    // Over a station that someone else owns and has started: it cannot be started,
    // restarted or replaced from here; close runs its shutdown.
    explicit Session(Station &station);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Every station of this session journals its inputs into `journal`.
    void setJournal(Journal *journal) { m_journal = journal; }
    Journal *journal() const { return m_journal; }
    // Everyone told what happens in the session, each event once: the records, the
    // console. Each subscriber is told from the moment it subscribes, of every station of
    // the session; it unsubscribes before it goes.
    void subscribe(StationObserver *subscriber);
    void unsubscribe(StationObserver *subscriber);
    // Where the messages of the stations started here go (the panel's own has its window).
    void onErrorBox(std::function<void(const std::string &)> show);
    // What `speed N` does to the owner's real-time clock; a virtual clock has none.
    void onSpeed(std::function<void(int)> setSpeed) { m_setSpeed = std::move(setSpeed); }
    // How `wait` lets the station's time pass; without this, at once on the virtual clock.
    void onWait(std::function<void(Station &, long long ms)> pass) { m_pass = std::move(pass); }
    // Another station runs from now on (the panel's session); the old one goes after this.
    // `anotherHistory`: it has a snapshot's history, not the one it goes on from.
    void onReplaced(std::function<void(bool anotherHistory)> replaced)
    {
        m_replaced = std::move(replaced);
    }
    // This session replays a journal: the lines that take a session elsewhere (backtrack,
    // snapshot) are refused, so that a replay never starts another rebuild.
    void replayOnly() { m_replayOnly = true; }

    // The running station, or null between a close and the next start.
    Station *running() { return m_station; }
    const Station *running() const { return m_station; }
    // The running station; throws SessionError when none runs or it has ended.
    Station &station();
    // Session time of `stationMs` on the running station's clock: the station time of the
    // stations ended before it counts on (what `print Now` shows).
    std::int64_t sessionMs(std::int64_t stationMs) const { return m_endedMs + stationMs; }
    std::int64_t now() const;

    void start();
    void close();
    // A close and a start, where this session starts its own stations.
    void restart();
    // Lets `ms` of the station's time pass.
    void wait(long long ms);
    // Runs one input: an operator's, a trainer's command or a start or close.
    void apply(const Input &input);
    // The trainer's speed factor, 1 to 100.
    void speed(int factor);
    // Marks the journal where the recording stops, so that an export runs on to the same
    // moment; nothing while no station runs.
    void endRecording();
    // A mark in the journal at this moment, for whoever reads it later.
    void mark(const std::string &text);

    // Takes the session back to `toMs` of session time; what it did after is kept as a
    // branch beside the journal.
    void backtrack(long long toMs);
    void saveSnapshot(const std::string &name);
    void loadSnapshot(const std::string &name);
    // The snapshots of the working directory, by name.
    std::vector<std::string> snapshots() const;
    // A journal's entries run again on a station of this session, started by its first line.
    void replay(const std::vector<JournalEntry> &entries);

private:
    class Publisher;
    // A trainer's action on the session itself, told every subscriber.
    void publish(const std::string &words);
    void startStation(std::unique_ptr<Station> station);
    void endStation();
    void touch(const std::string &name);
    void typeKeys(const Input &input);
    void rowClick(const std::string &name, int row);
    void secret(const Input &input);
    void trainer(const Input &input);
    Journal &recording(const std::string &command);
    void refusedInReplay(const std::string &command) const;
    bool replaceable() const;
    long long sessionNow(const Journal &journal) const;
    // A station rebuilt by a replay, not yet in use; none when the replay ends closed.
    struct Rebuilt
    {
        RebuiltRecords records; // outlives the station it observes
        std::unique_ptr<Station> station;
        long long endedMs = 0;
        bool anotherHistory = false;
    };
    // Rebuilds the station from the starting files in `filesDir` and `entries`, run on to
    // `untilMs`; once it stands, `commit` writes the session on disk, and only then does it
    // replace the station in use. A failure of either changes nothing.
    void rebuild(const std::string &filesDir, const std::vector<JournalEntry> &entries,
                 long long untilMs, bool anotherHistory, const std::function<void()> &commit);
    Rebuilt replayed(const std::vector<JournalEntry> &entries, long long untilMs);
    // The one point where a rebuilt station replaces the one in use.
    void takeOver(Rebuilt rebuilt);

    std::string m_workDir;
    std::unique_ptr<Station> m_owned;
    Station *m_station = nullptr;
    // The panel's or a borrowed station: it stays when closed and is never restarted.
    bool m_fixed = false;
    bool m_borrowed = false;
    // The panel's station before its start.
    bool m_unstarted = false;
    bool m_replayOnly = false;
    Journal *m_journal = nullptr;
    std::vector<StationObserver *> m_subscribers;
    std::unique_ptr<Publisher> m_publisher;
    std::function<void(const std::string &)> m_errorBox;
    std::function<void(int)> m_setSpeed;
    std::function<void(Station &, long long)> m_pass;
    std::function<void(bool)> m_replaced;
    // Station time of the stations ended so far.
    long long m_endedMs = 0;
};

// A snapshot's name is a folder's name under snapshots/.
bool isSnapshotName(const std::string &name);

} // namespace vantor
