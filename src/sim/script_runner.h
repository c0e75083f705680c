#pragma once

#include "session/named_values.h"
#include "session/script_words.h"
#include "session/session.h"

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

// Runs a scenario script against a session on the virtual clock and prints what the
// controls show: the script language over a Session. Exit status: 0 all expects held, 1
// some failed, 2 script error.
class ScriptRunner
{
public:
    // Over a session of its own, which starts its stations in `workDir`.
    ScriptRunner(std::string workDir, std::ostream &out);
    // Over a station that someone else owns and has started, for answer. It cannot be
    // started or restarted from here; close runs its shutdown.
    explicit ScriptRunner(Station &station);
    // Over the panel's session, for answer.
    explicit ScriptRunner(Session &session);
    ~ScriptRunner();
    // This runner replays a journal: the lines that take the session elsewhere (backtrack,
    // snapshot) are script errors, so that a replay never starts another rebuild.
    void replayOnly() { m_session.replayOnly(); }

    int run(std::istream &script);
    // The script stops before its next line once `done` says so (an exercise is over).
    void stopWhen(std::function<bool()> done) { m_done = std::move(done); }
    Session &session() { return m_session; }
    // One line of the script language, run at once; the answer is one line: "ok", "ok "
    // followed by what the line prints, or "error: " and why. A failed expect answers
    // "error: expect failed: …". Blank and comment lines answer "ok".
    std::string answer(const std::string &line);
    // Every station this runner starts journals its inputs into `journal`.
    void setJournal(Journal *journal) { m_session.setJournal(journal); }
    // Every station of the session is observed by `subscriber` (Journal.db's records) until
    // it unsubscribes.
    void subscribe(StationObserver *subscriber) { m_session.subscribe(subscriber); }
    void unsubscribe(StationObserver *subscriber) { m_session.unsubscribe(subscriber); }
    // Marks in the journal where the recording stops, so that an export runs on to the
    // same moment; nothing while no station runs.
    void endRecording() { m_session.endRecording(); }
    // The running station, or null between a close and the next start.
    const Station *running() const { return m_session.running(); }
    Station *running() { return m_session.running(); }
    // What `speed N` does to the owner's real-time clock; a script's virtual clock has none.
    void onSpeed(std::function<void(int)> setSpeed) { m_session.onSpeed(std::move(setSpeed)); }
    // How `wait` lets the station's time pass; without this, at once on the virtual clock.
    void onWait(std::function<void(Station &, long long ms)> pass)
    {
        m_session.onWait(std::move(pass));
    }

private:
    struct ScriptError
    {
        std::string message;
    };

    void execute(const std::vector<std::string> &words);
    static long long stepMs(const std::string &command, const std::string &seconds);
    static std::string sessionSeconds(long long ms);
    void print(const std::string &name);
    void expect(const std::string &target, const std::string &value);
    // The lines of the language that are no input (training_commands.cpp).
    void malfunctionList();
    void speed(const std::string &factor);
    void snapshot(const std::vector<std::string> &words);
    void backtrack(const std::string &seconds);
    // Session values: "Now", the station's seconds since the first start, across restarts.
    std::optional<NamedValue> sessionValue(const std::string &name) const;

    std::unique_ptr<Session> m_own;
    Session &m_session;
    // What the lines print, for the answers over a borrowed station.
    std::ostringstream m_printed;
    std::ostream &m_out;
    std::function<bool()> m_done;
    int m_line = 0;
    bool m_failed = false;
};

} // namespace vantor
