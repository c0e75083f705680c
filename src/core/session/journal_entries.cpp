/*
 * Reads a journal back into checked entries and writes one entry as a line. readJournal drops an
 * unfinished last line, then parses each line with parseLine. parseLine requires a digit time, a
 * non-empty script line, and times that never go back. The first damaged line clears the entries
 * and ends the read.
 */
#include "journal_entries.h"

#include "script_words.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <stdexcept>

namespace vantor {

namespace {

// "<ms> <script line>"; throws std::invalid_argument with the reason.
JournalEntry parseLine(const std::string &text, long long previous)
{
    const auto blank = text.find(' ');
    const std::string time = text.substr(0, blank);
    // At most 15 digits keeps std::stoll from overflowing.
    if (time.empty() || time.size() > 15
        || time.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("no time in milliseconds at its start");
    // With no blank, time is the whole line, so "500" alone passes the digit check and fails here.
    if (blank == std::string::npos || blank + 1 == text.size())
        throw std::invalid_argument("no script line after its time");
    JournalEntry e{std::stoll(time), text.substr(blank + 1)};
    // Equal times are allowed; only a step back counts as damage.
    if (e.ms < previous)
        throw std::invalid_argument("its time " + time + " is before the line above it ("
                                    + std::to_string(previous) + ")");
    // Called only for its exception; the words it returns are not needed here.
    splitScriptLine(e.line); // a text that does not close is damage
    if (e.line.find_first_not_of(" \t\r") == std::string::npos)
        throw std::invalid_argument("no script line after its time");
    return e;
}

} // namespace

JournalRead readJournal(std::istream &journal, std::vector<JournalEntry> &entries)
{
    JournalRead result;
    std::ostringstream all;
    all << journal.rdbuf();
    std::string text = all.str();
    // A crash while a line was written leaves it without its end of line: that input may
    // never have reached the station, so it is left out.
    const auto lastEnd = text.rfind('\n');
    const std::size_t complete = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (complete < text.size())
        result.problem = "journal line " + std::to_string(lines + 1)
            + " has no end of line (the recording stopped while it was written) and is left out";
    text.resize(complete);

    std::istringstream in(text);
    std::string line;
    long long previous = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            entries.push_back(parseLine(line, previous));
            previous = entries.back().ms;
        } catch (const std::invalid_argument &e) {
            // Clears the whole vector, including entries the caller put there before, and the
            // false result replaces any note about a cut last line.
            entries.clear();
            return {false,
                    "journal line " + std::to_string(number) + " is damaged (" + e.what()
                        + "): " + line};
        }
    }
    return result;
}

std::string journalLine(const JournalEntry &entry)
{
    return std::to_string(entry.ms) + " " + entry.line;
}

} // namespace vantor
