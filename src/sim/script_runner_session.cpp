// Taking a recorded session back: the station is rebuilt from the session's starting files
// and its journal replayed, so nothing of the station's memory is ever stored.
#include "journal_export.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vantor {

namespace {

// "journal.branch-1", "journal.branch-2" …: the first name not taken beside the journal.
fs::path freeBranch(const fs::path &journal)
{
    for (int n = 1;; ++n) {
        fs::path branch = journal;
        branch += ".branch-" + std::to_string(n);
        if (!fs::exists(branch))
            return branch;
    }
}

// Written beside and renamed over, so that a crash leaves the old journal or the new one.
void replaceFile(const fs::path &path, const std::string &text)
{
    fs::path temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + temporary.string());
    }
    fs::rename(temporary, path);
}

} // namespace

Journal &ScriptRunner::recording(const std::string &command)
{
    if (!m_journal)
        throw ScriptError{command + " needs a recorded session (vantor-sim --record DIR)"};
    return *m_journal;
}

void ScriptRunner::backtrack(const std::string &seconds)
{
    Journal &journal = recording("backtrack");
    long long to = 0;
    if (!parseSeconds(seconds, to))
        throw ScriptError{"backtrack takes seconds of the session, e.g. 95.5"};
    const long long now = m_station ? journal.sessionTime(m_station->now()) : journal.lastTime();
    if (to > now)
        throw ScriptError{"backtrack " + seconds + " lies outside the session, which has run "
                          + scriptSeconds(now) + " s"};
    std::vector<JournalEntry> entries;
    {
        std::ifstream in(journal.path(), std::ios::binary);
        const JournalExport read = readJournal(in, entries);
        if (!in || !read.ok)
            throw ScriptError{"the journal cannot be taken back: " + read.problem};
    }
    // The inputs up to that moment stay; the way the session went on is kept whole as a
    // branch beside the journal.
    std::vector<JournalEntry> kept;
    std::string text;
    for (const JournalEntry &e : entries) {
        if (e.ms > to)
            break;
        if (e.line.front() == '#')
            continue;
        kept.push_back(e);
        text += journalLine(e) + "\n";
    }
    std::error_code ec;
    fs::copy_file(journal.path(), freeBranch(journal.path()), ec);
    if (ec)
        throw ScriptError{"the journal cannot be kept as a branch: " + ec.message()};
    const std::string folder = fs::path(journal.path()).parent_path().string();
    rebuild(folder, kept, to);
    try {
        replaceFile(journal.path(), text);
    } catch (const std::exception &e) {
        throw ScriptError{e.what()};
    }
    journal.continueAt(to, m_station ? m_station->now() : 0);
}

void ScriptRunner::rebuild(const std::string &filesDir, const std::vector<JournalEntry> &entries,
                           long long untilMs)
{
    // The station is left, not closed: what it did after that moment never happened.
    m_station.reset();
    for (const char *name : session::startingFiles) {
        const fs::path from = fs::path(filesDir) / name;
        const fs::path to = fs::path(m_workDir) / name;
        std::error_code ec;
        if (fs::exists(from))
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        else
            fs::remove(to, ec);
        if (ec)
            throw ScriptError{"cannot restore " + to.string() + ": " + ec.message()};
    }
    std::ostringstream script;
    writeScript(entries, script);
    std::istringstream in(script.str());
    // Everything the replay shows was shown once already.
    std::ostream discard(nullptr);
    ScriptRunner replay(m_workDir, discard);
    if (replay.run(in) == 2)
        throw ScriptError{"the journal does not replay"};
    m_station = std::move(replay.m_station);
    if (!m_station)
        return;
    m_station->advance(untilMs - (entries.empty() ? 0 : entries.back().ms));
    m_station->setJournal(m_journal);
    showErrorsHere();
}

} // namespace vantor
