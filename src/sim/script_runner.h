#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class Journal;
class Station;

// Runs a scenario script against a station on the virtual clock and prints what the
// controls show. Exit status: 0 all expects held, 1 some failed, 2 script error.
class ScriptRunner
{
public:
    ScriptRunner(std::string workDir, std::ostream &out);
    ~ScriptRunner();

    int run(std::istream &script);
    // Every station this runner starts journals its inputs into `journal`.
    void setJournal(Journal *journal) { m_journal = journal; }
    // Marks in the journal where the recording stops, so that an export runs on to the
    // same moment; nothing while no station runs.
    void endRecording();
    // The running station, or null between a close and the next start.
    const Station *running() const { return m_station.get(); }

private:
    struct ScriptError
    {
        std::string message;
    };

    void execute(const std::vector<std::string> &words);
    void startStation();
    void closeStation();
    Station &station();
    void wait(const std::string &seconds);
    void print(const std::string &name);
    void expect(const std::string &target, const std::string &value);
    void rockerClick(const std::string &name, bool up);
    void rowClick(const std::string &name, const std::string &row);
    void touchControl(const std::string &name);
    void typeText(const std::string &word);
    void showErrorsHere();
    // Taking the session back (script_runner_session.cpp).
    Journal &recording(const std::string &command);
    void backtrack(const std::string &seconds);
    void snapshot(const std::vector<std::string> &words);
    void saveSnapshot(const std::string &name);
    void loadSnapshot(const std::string &name);
    void listSnapshots();
    void rebuild(const std::string &filesDir, const std::vector<struct JournalEntry> &entries,
                 long long untilMs);

    std::string m_workDir;
    std::ostream &m_out;
    std::unique_ptr<Station> m_station;
    Journal *m_journal = nullptr;
    int m_line = 0;
    bool m_failed = false;
};

// Seconds as a script writes them ("0.5", "30") in milliseconds; false for anything else.
bool parseSeconds(const std::string &text, long long &ms);

// Splits a script line into words; a double-quoted word may hold blanks, \" and \\.
// Throws std::invalid_argument on an unterminated quote.
std::vector<std::string> splitScriptLine(const std::string &line);

} // namespace vantor
