#pragma once

#include "named_values.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class Station;

// Runs a scenario script against a station on the virtual clock and prints what the
// controls show. Exit status: 0 all expects held, 1 some failed, 2 script error.
class ScriptRunner
{
public:
    ScriptRunner(std::string workDir, std::ostream &out);
    ~ScriptRunner();

    int run(std::istream &script);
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
    void endStation();
    Station &station();
    void wait(const std::string &seconds);
    void print(const std::string &name);
    void expect(const std::string &target, const std::string &value);
    void rockerClick(const std::string &name, bool up);
    void rowClick(const std::string &name, const std::string &row);
    void touchControl(const std::string &name);
    void typeText(const std::string &word);
    // The trainer's commands (training_commands.cpp).
    bool trainerCommand(const std::vector<std::string> &words);
    void malfunction(const std::vector<std::string> &words);
    void jump(const std::string &seconds);
    void checkSpeed(const std::string &factor);
    // Session values: "Now", the station's seconds since the first start, across restarts.
    std::optional<NamedValue> sessionValue(const std::string &name) const;

    std::string m_workDir;
    std::ostream &m_out;
    std::unique_ptr<Station> m_station;
    int m_line = 0;
    bool m_failed = false;
    // Station time of the stations ended so far.
    long long m_endedMs = 0;
};

// Splits a script line into words; a double-quoted word may hold blanks, \" and \\.
// Throws std::invalid_argument on an unterminated quote.
std::vector<std::string> splitScriptLine(const std::string &line);
// Seconds as a script writes them ("0.5", "30", at most three decimals) in milliseconds.
bool parseSeconds(const std::string &text, long long &ms);

} // namespace vantor
