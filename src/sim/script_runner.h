#pragma once

#include "records/rebuilt_records.h"
#include "session/named_values.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {

class Journal;
class Station;
class StationObserver;

// Runs a scenario script against a station on the virtual clock and prints what the
// controls show. Exit status: 0 all expects held, 1 some failed, 2 script error.
class ScriptRunner
{
public:
    ScriptRunner(std::string workDir, std::ostream &out);
    // Over a station that someone else owns and has started (the panel's), for answer.
    // It cannot be started or restarted from here; close runs its shutdown.
    explicit ScriptRunner(Station &station);
    // Over the panel's station: a backtrack or a snapshot load builds a new station, which
    // `replace` hands to the panel to run and show instead of the old one; the runner then
    // goes on over the new one. Without it those two commands are refused.
    // `anotherHistory`: the new station has the history of a snapshot, not of the session
    // that it goes on (a backtrack keeps that up to where it went back to).
    void onReplace(std::function<void(std::unique_ptr<Station>, bool anotherHistory)> replace)
    {
        m_replace = std::move(replace);
    }
    ~ScriptRunner();
    // This runner replays a journal: the lines that take the session elsewhere (backtrack,
    // snapshot) are script errors, so that a replay never starts another rebuild.
    void replayOnly() { m_replayOnly = true; }

    int run(std::istream &script);
    // One line of the script language, run at once; the answer is one line: "ok", "ok "
    // followed by what the line prints, or "error: " and why. A failed expect answers
    // "error: expect failed: …". Blank and comment lines answer "ok".
    std::string answer(const std::string &line);
    // Every station this runner starts journals its inputs into `journal`.
    void setJournal(Journal *journal) { m_journal = journal; }
    // Every station this runner starts is observed by `observer` (Journal.db's records).
    void setObserver(StationObserver *observer) { m_observer = observer; }
    // Marks in the journal where the recording stops, so that an export runs on to the
    // same moment; nothing while no station runs.
    void endRecording();
    // The running station, or null between a close and the next start.
    const Station *running() const { return m_borrowed ? m_borrowed : m_station.get(); }
    Station *running() { return m_borrowed ? m_borrowed : m_station.get(); }
    // What `speed N` does to the owner's real-time clock; a script's virtual clock has none.
    void onSpeed(std::function<void(int)> setSpeed) { m_setSpeed = std::move(setSpeed); }
    // How `wait` lets the station's time pass; without this, at once on the virtual clock.
    void onWait(std::function<void(Station &, long long ms)> pass) { m_pass = std::move(pass); }

private:
    struct ScriptError
    {
        std::string message;
    };

    void execute(const std::vector<std::string> &words);
    void startStation();
    void closeStation();
    void endStation();
    Station &station();
    static long long stepMs(const std::string &command, const std::string &seconds);
    static std::string sessionSeconds(long long ms);
    void wait(const std::string &seconds);
    void print(const std::string &name);
    void expect(const std::string &target, const std::string &value);
    void rockerClick(const std::string &name, bool up);
    void rowClick(const std::string &name, const std::string &row);
    void touchControl(const std::string &name);
    void typeText(const std::string &word);
    // A password's key or ВВОД as a journal keeps them (secret_lines.cpp).
    void secret(const std::vector<std::string> &words);
    // The trainer's commands (training_commands.cpp).
    bool trainerCommand(const std::vector<std::string> &words);
    void malfunction(const std::vector<std::string> &words);
    void jump(const std::string &seconds);
    void speed(const std::string &factor);
    // Session values: "Now", the station's seconds since the first start, across restarts.
    std::optional<NamedValue> sessionValue(const std::string &name) const;
    void showErrorsHere();
    // Taking the session back (script_runner_session.cpp).
    Journal &recording(const std::string &command);
    void backtrack(const std::string &seconds);
    void snapshot(const std::vector<std::string> &words);
    void saveSnapshot(const std::string &name);
    void loadSnapshot(const std::string &name);
    void listSnapshots();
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
    void rebuild(const std::string &filesDir, const std::vector<struct JournalEntry> &entries,
                 long long untilMs, bool anotherHistory, const std::function<void()> &commit);
    Rebuilt replay(const std::vector<struct JournalEntry> &entries, long long untilMs);
    void takeOver(Rebuilt rebuilt);
    void refusedInReplay(const std::string &command) const;
    // The session time of the running station, or where the journal stands between stations.
    long long sessionNow(const Journal &journal) const;

    std::string m_workDir;
    // What the lines print, for the answers over a borrowed station.
    std::ostringstream m_printed;
    std::ostream &m_out;
    std::unique_ptr<Station> m_station;
    Station *m_borrowed = nullptr;
    std::function<void(int)> m_setSpeed;
    std::function<void(std::unique_ptr<Station>, bool)> m_replace;
    std::function<void(Station &, long long)> m_pass;
    Journal *m_journal = nullptr;
    StationObserver *m_observer = nullptr;
    int m_line = 0;
    bool m_failed = false;
    bool m_replayOnly = false;
    // Station time of the stations ended so far.
    long long m_endedMs = 0;
};

// The longest `wait` or `jump` of one line. The panel runs it at once, between two events
// of its window, and a day of plant time takes it a fraction of a second; a longer time is
// written as several lines, between which the panel answers again.
constexpr long long longestStepMs = 24LL * 60 * 60 * 1000;

// Splits a script line into words; a double-quoted word may hold blanks, \" and \\. A
// word that starts with '#' is a comment to the end of the line, so a comment line has no
// words. Throws std::invalid_argument on an unterminated quote.
std::vector<std::string> splitScriptLine(const std::string &line);
// Seconds as a script writes them ("0.5", "30", at most three decimals) in milliseconds;
// false for anything else.
bool parseSeconds(const std::string &text, long long &ms);

} // namespace vantor
