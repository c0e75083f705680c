#include "journal_export.h"

#include "keyboard/keyboard.h"
#include "script_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vantor {

namespace {

using Entry = JournalEntry;

// "<ms> <script line>"; throws std::invalid_argument with the reason.
Entry parseLine(const std::string &text, long long previous)
{
    const auto blank = text.find(' ');
    const std::string time = text.substr(0, blank);
    if (time.empty() || time.size() > 15
        || time.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("no time in milliseconds at its start");
    if (blank == std::string::npos || blank + 1 == text.size())
        throw std::invalid_argument("no script line after its time");
    Entry e{std::stoll(time), text.substr(blank + 1)};
    if (e.ms < previous)
        throw std::invalid_argument("its time " + time + " is before the line above it ("
                                    + std::to_string(previous) + ")");
    splitScriptLine(e.line); // a text that does not close is damage
    if (e.line.find_first_not_of(" \t\r") == std::string::npos)
        throw std::invalid_argument("no script line after its time");
    return e;
}

// Writes the script, joining the character keys pressed at one instant into one `type`.
class ScriptWriter
{
public:
    explicit ScriptWriter(std::ostream &out)
        : m_out(out)
    {
    }
    void add(const Entry &e)
    {
        if (e.ms > m_now) {
            flushTyped();
            for (; e.ms - m_now > longestStepMs; m_now += longestStepMs)
                m_out << "wait " << scriptSeconds(longestStepMs) << '\n';
            m_out << "wait " << scriptSeconds(e.ms - m_now) << '\n';
            m_now = e.ms;
        }
        // A jump is journaled where it ended; the wait above has run it.
        if (e.line.rfind("jump ", 0) == 0)
            return;
        const std::string keyPrefix = "touch Form2.";
        if (e.line.rfind(keyPrefix, 0) != 0)
            return line(e.line);
        const std::string key = e.line.substr(keyPrefix.size());
        const std::string character = Keyboard::characterOf(key);
        if (!character.empty()) {
            m_typed += character;
            return;
        }
        if (key == "Button51")
            return line("enter");
        if (key == "Button52")
            return line("esc");
        line(key.rfind("Button", 0) == 0 ? "key " + key : e.line);
    }
    void finish() { flushTyped(); }

private:
    void line(const std::string &text)
    {
        flushTyped();
        m_out << text << '\n';
    }
    void flushTyped()
    {
        if (!m_typed.empty())
            m_out << "type \"" << m_typed << "\"\n";
        m_typed.clear();
    }

    std::ostream &m_out;
    long long m_now = 0;
    std::string m_typed;
};

} // namespace

JournalExport readJournal(std::istream &journal, std::vector<JournalEntry> &entries)
{
    JournalExport result;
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
            entries.clear();
            return {false,
                    "journal line " + std::to_string(number) + " is damaged (" + e.what()
                        + "): " + line};
        }
    }
    return result;
}

void writeScript(const std::vector<JournalEntry> &entries, std::ostream &script)
{
    script << "# A recorded session: run it where the session's Vantor.ini and Recepts.edb are\n";
    ScriptWriter writer(script);
    for (const Entry &e : entries)
        writer.add(e);
    writer.finish();
}

std::string journalLine(const JournalEntry &entry)
{
    return std::to_string(entry.ms) + " " + entry.line;
}

JournalExport exportJournal(std::istream &journal, std::ostream &script)
{
    std::vector<Entry> entries;
    JournalExport result = readJournal(journal, entries);
    if (result.ok)
        writeScript(entries, script);
    return result;
}

JournalExport exportSession(const std::string &sessionDir, std::ostream &script)
{
    if (!std::filesystem::is_directory(sessionDir))
        return {false, "no session folder " + sessionDir};
    const std::string path = sessionDir + "/journal";
    std::ifstream journal(path, std::ios::binary);
    if (!journal)
        return {false, "no journal in the session folder " + sessionDir};
    return exportJournal(journal, script);
}

} // namespace vantor
