/*
 * Turns a session's journal into a script that replays it. exportSession finds the journal file in
 * the session folder, and exportJournal reads every entry with readJournal. Only when that read
 * succeeds does writeScript pass the entries, in order, to a ScriptWriter. The writer keeps the
 * virtual time it has already written and emits waits to cover each gap. It also collects
 * character keys, so that the characters at one instant become one typed line, flushed before any
 * other line is written.
 */
#include "journal_export.h"

#include "keyboard/keyboard.h"
#include "session/input.h"
#include "session/script_words.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace vantor {

namespace {

using Entry = JournalEntry;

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
        // Time only moves forward here: an entry at the same ms or earlier adds no wait, and typed
        // characters keep collecting across entries at one instant.
        if (e.ms > m_now) {
            flushTyped();
            // A gap longer than longestStepMs is split, since a script's wait refuses more; a gap
            // of 2.5 steps gives two full waits and one of half a step.
            for (; e.ms - m_now > longestStepMs; m_now += longestStepMs)
                m_out << "wait " << scriptSeconds(longestStepMs) << '\n';
            m_out << "wait " << scriptSeconds(e.ms - m_now) << '\n';
            m_now = e.ms;
        }
        // A line that is no input as it stands goes into the script as it is; the
        // script says why.
        const auto input = parsedInput(e.line);
        // A jump is journaled where it ended; the wait above has run it.
        if (input && input->kind == Input::Kind::jump)
            return;
        if (!input || input->kind != Input::Kind::touch || !input->name.starts_with(keyboardPrefix))
            return line(e.line);
        // The key's name after the keyboard prefix. A key that gives a character joins the pending
        // text, and any other key flushes that text first through line().
        const std::string key = input->name.substr(std::string(keyboardPrefix).size());
        const std::string character = Keyboard::characterOf(key);
        if (!character.empty()) {
            m_typed += character;
            return;
        }
        if (key == enterKey)
            return line(Input{Input::Kind::enter}.format());
        if (key == escKey)
            return line(Input{Input::Kind::esc}.format());
        // A key named Button... becomes a key command; any other keyboard touch is written as it
        // was journaled.
        line(key.starts_with("Button") ? Input{Input::Kind::key, key}.format() : e.line);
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
            m_out << Input::typed(m_typed).format() << '\n';
        m_typed.clear();
    }

    std::ostream &m_out;
    long long m_now = 0;
    std::string m_typed;
};

} // namespace

void writeScript(const std::vector<JournalEntry> &entries, std::ostream &script)
{
    // The header line tells the reader which starting files the replay needs, since the script
    // holds inputs only.
    script << "# A recorded session: run it where the session's Vantor.ini and Recepts.edb are\n";
    ScriptWriter writer(script);
    for (const Entry &e : entries)
        writer.add(e);
    writer.finish();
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
