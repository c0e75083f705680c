#pragma once

#include "historian.h"
#include "journal_db_writer.h"
#include "records.h"
#include "station_observer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class Journal;

// Keeps the batch records, the event journal and the historian of one session in Journal.db, from
// what the station shows after each event: the phases of the doser and the mixer, the run's flags
// and a few lamps. The sequencer itself knows nothing of it.
class RecordKeeper : public StationObserver
{
public:
    // Session times are taken from `journal` when the session is recorded (so that they
    // match its lines, across restarts and backtracks), else counted here the same way.
    RecordKeeper(std::string dbPath, std::string sessionId, const Journal *journal,
                 std::function<std::string()> wallClock = wallClockNow);
    ~RecordKeeper() override;
    RecordKeeper(const RecordKeeper &) = delete;
    RecordKeeper &operator=(const RecordKeeper &) = delete;

    void attached(std::function<void(const std::string &)> errorBox) override;
    void stationStarted(std::int64_t stationMs) override;
    void observe(const ObservedState &state) override;
    void note(std::int64_t stationMs, const char *kind, const std::string &text) override;

    const std::string &sessionId() const { return m_session; }
    // The samples that wait for the next write go in now (before Journal.db is read here).
    void flush() { m_db.flush(); }

    // A keeper that holds its rows for takeRows() and writes no file: a replay's, whose
    // records are read from it directly. Times as for the constructor.
    static std::unique_ptr<RecordKeeper> holdingRows(std::string sessionId, const Journal *journal,
                                                     std::function<std::string()> wallClock
                                                     = wallClockNow);
    // The rows held so far, handed over.
    JournalDbWriter::Rows takeRows() { return m_db.takeRows(); }

    // A keeper for the replay that rebuilds this session's station at another moment (a
    // backtrack, a snapshot load): it holds its rows instead of writing them.
    std::unique_ptr<RecordKeeper> forReplay() const;
    // The replayed station is the session's now: the replay's rows become the live way's,
    // the rows kept so far a branch of their own, and the records go on from where the
    // replay left them.
    void takeReplay(RecordKeeper &replayed);

private:
    struct Seen
    {
        bool running = false;
        bool paused = false;
        int doserStep = 0;
        int doserPhase = 0;
        int doserBatch = 0;
        int mixerPhase = 0;
        int mixerBatch = 0;
        std::array<bool, 4> binEmpty{};
        bool packerFull = false;
        std::vector<std::string> malfunctions;
    };

    std::int64_t sessionMs(std::int64_t stationMs) const;
    void event(std::int64_t ms, const std::string &kind, const std::string &text);
    void runEvents(std::int64_t ms, const ObservedState &now);
    void writeUnfinished(std::int64_t ms);
    void lampEvents(std::int64_t ms, const ObservedState &now);
    void remember(const ObservedState &now);
    void accountTime(std::int64_t ms);
    void trackBatches(std::int64_t ms, const ObservedState &now);
    void openBatch(int number, std::int64_t ms, const BatchState &batch, bool seenStarting);
    void finishBatch(int number, std::int64_t ms);
    void allOpen(const std::function<void(BatchRecord &)> &change);
    void commit();

    JournalDbWriter m_db;
    bool m_holding = false; // a replay's keeper: rows held for takeReplay()
    std::string m_session;
    const Journal *m_journal;
    std::function<void(const std::string &)> m_errorBox; // the station's now observed
    std::function<std::string()> m_wallClock;
    std::int64_t m_base = 0;
    std::int64_t m_lastMs = 0;
    // The next state seen is taken as it is, with no events: the first of a station, which
    // may be one rebuilt at another moment of the session.
    bool m_resync = true;
    bool m_faultStopNoted = false;
    int m_run = 0;
    Seen m_seen;
    // The batches between their start on the scale and their end out of the mixer, by
    // their number within the run.
    std::map<int, BatchRecord> m_open;
    Historian m_historian;
};

} // namespace vantor
