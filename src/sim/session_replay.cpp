/*
 * Runs a recorded session again in a throwaway directory to recover its records, its sampled
 * trends and its inputs for a review. replaySession parses the journal first, copies the starting
 * files into a ScratchDir, and runs a replay-only Session there with a Journal and a RecordKeeper
 * that holds its rows in memory. Sampler stands between the session and the records: it forwards
 * every observer call and adds at most one sample per second of session time. Once the replay
 * ends, events, batches and inputs are sorted by time; the scratch directory goes when
 * replaySession returns or throws.
 */
#include "session_replay.h"

#include "plant/panel_readings.h"
#include "records/record_keeper.h"
#include "session/journal.h"
#include "session/journal_entries.h"
#include "session/named_values.h"
#include "session/session.h"
#include "session/session_folder.h"
#include "station.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace vantor {

// For example setPoint(3) gives "OvenSetPoint3"; nothing checks the range, and Sampler asks only
// for 1 to 7.
std::string trend::setPoint(int n)
{
    return "OvenSetPoint" + std::to_string(n);
}

namespace {

// A directory of its own for the replay, removed afterwards.
class ScratchDir
{
public:
    ScratchDir()
    {
        // mkdtemp replaces the six X's in place with a unique suffix and creates the directory, so
        // `pattern` then holds the created path.
        std::string pattern = (fs::temp_directory_path() / "vantor-report-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no scratch directory for the replay can be made");
        m_path = pattern;
    }
    ~ScratchDir()
    {
        // Removal errors are swallowed so that the destructor does not throw while an exception
        // from the replay is unwinding.
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    // Not copyable: two copies would each remove the same directory.
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

// Passes everything on to the records and samples the station's values once a second.
class Sampler : public StationObserver
{
public:
    // Holds references only: the records, session and journal must outlive the sampler, as they do
    // in replaySession, where all three are declared before it.
    Sampler(StationObserver &records, const Session &session, const Journal &journal,
            std::vector<std::string> extra)
        : m_records(records)
        , m_session(session)
        , m_journal(journal)
        , m_extra(std::move(extra))
    {
    }

    void attached(std::function<void(const std::string &)> errorBox) override
    {
        m_records.attached(std::move(errorBox));
    }
    void stationStarted(std::int64_t stationMs) override
    {
        m_records.stationStarted(stationMs);
        // A station just started has shown nothing of its plant yet (its oven reads 0 until
        // the first refresh): its first sample is a second on.
        m_next = m_journal.sessionTime(stationMs) + 1000;
    }
    void note(std::int64_t stationMs, const char *kind, const std::string &text) override
    {
        m_records.note(stationMs, kind, text);
    }
    // Samples at the first observation at or after m_next. Example: a state at 4300 ms with m_next
    // 4000 is sampled and sets m_next to (4 + 1) * 1000 = 5000; one at 4700 is skipped, one at
    // 5050 is sampled and sets 6000. A stretch without observations leaves a gap in the trend.
    void observe(const ObservedState &state) override
    {
        m_records.observe(state);
        const std::int64_t ms = m_journal.sessionTime(state.stationMs);
        const Station *station = m_session.running();
        // Between a close and the next start the records still get the state, but no sample is
        // taken.
        if (ms < m_next || !station)
            return;
        m_next = (ms / 1000 + 1) * 1000;
        add(trend::scaleWeight, ms, scaleWeightShown(station->form()));
        add(trend::ovenTemperature, ms, station->plant().OvenTemperature);
        add(trend::speedStep, ms, station->oven().SpeedStep);
        for (int n = 1; n <= 7; ++n)
            add(trend::setPoint(n), ms,
                station->settings().OvenSetPoints[static_cast<std::size_t>(n - 1)]);
        // An extra value is sampled only when it exists, is not quoted and its whole text parses
        // as a number: "12.5" is added, "12.5 kg" stops short of the end and is skipped for that
        // second.
        for (const std::string &name : m_extra) {
            const auto value = namedValue(*station, name);
            double number = 0;
            if (value && !value->quoted) {
                const char *end = value->text.data() + value->text.size();
                const auto [ptr, ec] = std::from_chars(value->text.data(), end, number);
                if (ec == std::errc() && ptr == end)
                    add(name, ms, number);
            }
        }
    }

    // One Trend per sampled name, in the map's name order.
    std::vector<Trend> trends() const
    {
        std::vector<Trend> list;
        for (const auto &[name, points] : m_points)
            list.push_back({name, points});
        return list;
    }

private:
    // The map creates a name's list at its first sample, so a name never sampled has no trend at
    // all.
    void add(const std::string &name, std::int64_t ms, double value)
    {
        m_points[name].emplace_back(ms, value);
    }

    StationObserver &m_records;
    const Session &m_session;
    const Journal &m_journal;
    std::vector<std::string> m_extra;
    std::int64_t m_next = 0;
    std::map<std::string, std::vector<std::pair<std::int64_t, double>>> m_points;
};

// Any read failure becomes a std::runtime_error carrying readJournal's problem text; used both for
// the given journal and for the one the replay wrote.
std::vector<JournalEntry> journalEntries(const std::string &text)
{
    std::istringstream in(text);
    std::vector<JournalEntry> entries;
    const JournalRead read = readJournal(in, entries);
    if (!read.ok)
        throw std::runtime_error(read.problem);
    return entries;
}

} // namespace

// Two distinct errors: no folder, or a folder without a journal; the journal is read in binary so
// its bytes reach the parser unchanged.
std::string sessionJournalText(const std::string &sessionDir)
{
    if (!fs::is_directory(sessionDir))
        throw std::runtime_error("no session folder " + sessionDir);
    std::ifstream in(fs::path(sessionDir) / session::journalFile, std::ios::binary);
    if (!in)
        throw std::runtime_error("no journal in the session folder " + sessionDir);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ReplayedSession replaySession(const std::string &sessionDir,
                              const std::vector<std::string> &extraValues)
{
    return replaySession(sessionDir, sessionJournalText(sessionDir), extraValues);
}

ReplayedSession replaySession(const std::string &sessionDir, const std::string &journalText,
                              const std::vector<std::string> &extraValues)
{
    ReplayedSession replayed;
    // The id is the folder's name; for "runs/s1/" the normalised path ends in an empty name, so
    // the parent's name "s1" is used instead.
    replayed.id = fs::path(sessionDir).lexically_normal().filename().string();
    if (replayed.id.empty())
        replayed.id = fs::path(sessionDir).lexically_normal().parent_path().filename().string();
    // Parsed before the scratch directory is made, so a malformed journal throws before anything
    // is copied.
    const std::vector<JournalEntry> entries = journalEntries(journalText);

    ScratchDir scratch;
    session::copyStartingFiles(sessionDir, scratch.path());
    {
        Journal journal(scratch.path() + "/journal");
        const std::unique_ptr<RecordKeeper> records
            = RecordKeeper::holdingRows(replayed.id, &journal);
        Session session(scratch.path());
        Sampler sampler(*records, session, journal, extraValues);
        // The journal and the sampler are attached before the replay starts, so the first
        // station's start already reaches both.
        session.setJournal(&journal);
        session.subscribe(&sampler);
        session.replayOnly();
        try {
            session.replay(entries);
        } catch (const std::exception &e) {
            // Any failure of the replay is rethrown with this prefix; ScratchDir still removes the
            // directory on the way out.
            throw std::runtime_error("the session does not replay: " + std::string(e.what()));
        }
        const Station *station = session.running();
        // With a station still running, the end is its clock in session time; after a final close,
        // the journal's last time.
        replayed.endMs = station ? journal.sessionTime(station->now()) : journal.lastTime();
        replayed.trends = sampler.trends();
        // In the order the records list them: by time, then as they were kept.
        JournalDbWriter::Rows rows = records->takeRows();
        replayed.events = std::move(rows.events);
        replayed.batches = std::move(rows.batches);
        // Stable sorts, so records with the same time keep the order in which the records kept
        // them.
        std::stable_sort(
            replayed.events.begin(), replayed.events.end(),
            [](const EventRecord &a, const EventRecord &b) { return a.plantMs < b.plantMs; });
        std::stable_sort(
            replayed.batches.begin(), replayed.batches.end(),
            [](const BatchRecord &a, const BatchRecord &b) { return a.endMs < b.endMs; });
    }
    // The inputs as the replay journalled them: a password's keys masked there also when
    // the session's journal was written before they were.
    if (fs::exists(fs::path(scratch.path()) / session::journalFile)) {
        // '#' lines are the journal's markers, not inputs, so only the replay's own input lines
        // are taken.
        for (const JournalEntry &e : journalEntries(sessionJournalText(scratch.path()))) {
            if (e.line.front() != '#')
                replayed.inputs.push_back({e.ms, e.line});
        }
    }
    // The replay runs a jump as the wait up to where it ended and journals none: the
    // session's own jump lines tell the review which time the trainer skipped.
    for (const JournalEntry &e : entries) {
        if (const auto input = parsedInput(e.line); input && input->kind == Input::Kind::jump)
            replayed.inputs.push_back({e.ms, e.line});
    }
    // A jump line and a replayed input at the same ms keep their appended order: the replayed
    // inputs first, the jump lines after.
    std::stable_sort(replayed.inputs.begin(), replayed.inputs.end(),
                     [](const InputLine &a, const InputLine &b) { return a.ms < b.ms; });
    return replayed;
}

} // namespace vantor
