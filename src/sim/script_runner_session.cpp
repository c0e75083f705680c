// Taking a recorded session back: the station is rebuilt from the session's starting files
// and its journal replayed, so nothing of the station's memory is ever stored.
#include "journal_export.h"
#include "script_runner.h"
#include "session/files_aside.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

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
    session::keepPrivate(temporary);
    fs::rename(temporary, path);
}

// A snapshot's name is a folder's name under snapshots/.
bool snapshotName(const std::string &name)
{
    return !name.empty() && name.front() != '.' && name.front() != '"'
        && name.find('/') == std::string::npos;
}

// The journal at `path`, whole; throws ScriptError-worthy text through `problem`.
bool wholeJournal(const fs::path &path, std::vector<JournalEntry> &entries, std::string &problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "it has no journal";
        return false;
    }
    const JournalExport read = readJournal(in, entries);
    problem = read.problem;
    return read.ok && read.problem.empty();
}

// Why a replay stopped: the message of its script error, the last line it printed.
std::string lastError(const std::string &shown)
{
    const std::string marker = "error line ";
    const auto at = shown.rfind(marker);
    if (at == std::string::npos)
        return "it stops";
    const std::string error = shown.substr(shown.find(": ", at) + 2);
    return error.substr(0, error.find('\n'));
}

std::string inputsOf(const std::vector<JournalEntry> &entries)
{
    std::string text;
    for (const JournalEntry &e : entries) {
        if (e.line.front() != '#')
            text += journalLine(e) + "\n";
    }
    return text;
}

// The session folder takes the snapshot's starting files and inputs; what it held before
// is kept whole in a branch folder inside it. A failure puts the folder back as it was.
void takeIntoSession(const fs::path &snapshot, const fs::path &journal, const std::string &inputs)
{
    const fs::path folder = journal.parent_path();
    fs::path branch;
    for (int n = 1; branch.empty() || fs::exists(branch); ++n)
        branch = folder / ("branch-" + std::to_string(n));
    bool kept = false;
    try {
        fs::create_directory(branch);
        session::keepPrivate(branch);
        session::copyStartingFiles(folder, branch);
        fs::copy_file(journal, branch / session::journalFile);
        session::keepPrivate(branch / session::journalFile);
        kept = true;
        session::copyStartingFiles(snapshot, folder);
        replaceFile(journal, inputs);
    } catch (const std::exception &) {
        try {
            if (kept)
                session::copyStartingFiles(branch, folder);
            fs::remove_all(branch);
        } catch (const fs::filesystem_error &) {
            // What cannot be put back stays in the branch, whole.
        }
        throw;
    }
}

} // namespace

void ScriptRunner::snapshot(const std::vector<std::string> &w)
{
    refusedInReplay("snapshot");
    if (w.size() == 2 && w[1] == "list")
        return listSnapshots();
    if (w.size() != 3 || (w[1] != "save" && w[1] != "load"))
        throw ScriptError{"snapshot takes save NAME, load NAME or list"};
    if (!snapshotName(w[2]))
        throw ScriptError{"a snapshot's name is a folder's name: " + w[2]};
    if (w[1] == "save")
        return saveSnapshot(w[2]);
    if (m_borrowed && !m_replace)
        throw ScriptError{"a snapshot is loaded where the station can be replaced, not here"};
    loadSnapshot(w[2]);
}

// The starting files and the journal up to now, marked with the moment it was taken, so
// that a load runs on to that moment. Made beside and renamed into place, so that a
// snapshot is there whole or not at all.
void ScriptRunner::saveSnapshot(const std::string &name)
{
    Journal &journal = recording("snapshot save");
    const fs::path target = fs::path(m_workDir) / "snapshots" / name;
    if (fs::exists(target))
        throw ScriptError{"snapshot " + name + " exists already"};
    std::vector<JournalEntry> entries;
    std::string problem;
    if (!wholeJournal(journal.path(), entries, problem))
        throw ScriptError{"the session's journal cannot be saved: " + problem};
    const long long now = sessionNow(journal);
    const fs::path building = fs::path(m_workDir) / "snapshots" / ("." + name + ".new");
    try {
        fs::remove_all(building);
        fs::create_directories(building);
        session::keepPrivate(building.parent_path());
        session::keepPrivate(building);
        session::copyStartingFiles(fs::path(journal.path()).parent_path(), building);
        replaceFile(building / session::journalFile,
                    inputsOf(entries) + journalLine({now, "# snapshot " + name}) + "\n");
        fs::rename(building, target);
    } catch (const std::exception &e) {
        std::error_code ec;
        fs::remove_all(building, ec);
        throw ScriptError{"snapshot " + name + " cannot be saved: " + e.what()};
    }
}

// The station restarted in the snapshot's state. A recorded session goes on from it: its
// folder takes the snapshot's starting files and journal, once the station stands.
void ScriptRunner::loadSnapshot(const std::string &name)
{
    const fs::path source = fs::path(m_workDir) / "snapshots" / name;
    if (!fs::is_directory(source))
        throw ScriptError{"no snapshot " + name};
    std::vector<JournalEntry> entries;
    std::string problem;
    if (!wholeJournal(source / session::journalFile, entries, problem) || entries.empty())
        throw ScriptError{"snapshot " + name
                          + " is damaged: " + (problem.empty() ? "its journal is empty" : problem)};
    const long long until = entries.back().ms;
    std::vector<JournalEntry> inputs;
    for (const JournalEntry &e : entries) {
        if (e.line.front() != '#')
            inputs.push_back(e);
    }
    rebuild(source.string(), inputs, until, true, [&] {
        if (!m_journal)
            return;
        try {
            takeIntoSession(source, m_journal->path(), inputsOf(inputs));
        } catch (const std::exception &e) {
            throw ScriptError{"the session cannot take snapshot " + name + ": " + e.what()};
        }
    });
}

void ScriptRunner::listSnapshots()
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(fs::path(m_workDir) / "snapshots", ec)) {
        const std::string name = entry.path().filename().string();
        if (snapshotName(name) && fs::exists(entry.path() / session::journalFile))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string &name : names)
        m_out << "snapshot " << name << '\n';
}

long long ScriptRunner::sessionNow(const Journal &journal) const
{
    return running() ? journal.sessionTime(running()->now()) : journal.lastTime();
}

// A journal holds the station's inputs; one that would take the session elsewhere while it
// is replayed could only have been written by hand, and would rebuild without end.
void ScriptRunner::refusedInReplay(const std::string &command) const
{
    if (m_replayOnly)
        throw ScriptError{command + " is a trainer's line, which a replayed journal cannot hold"};
}

Journal &ScriptRunner::recording(const std::string &command)
{
    if (!m_journal)
        throw ScriptError{command + " needs a recorded session (vantor-sim --record DIR)"};
    return *m_journal;
}

void ScriptRunner::backtrack(const std::string &seconds)
{
    refusedInReplay("backtrack");
    if (m_borrowed && !m_replace)
        throw ScriptError{"backtrack is done where the station can be replaced, not here"};
    Journal &journal = recording("backtrack");
    long long to = 0;
    if (!parseSeconds(seconds, to))
        throw ScriptError{"backtrack takes seconds of the session, e.g. 95.5"};
    const long long now = sessionNow(journal);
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
    const std::string folder = fs::path(journal.path()).parent_path().string();
    rebuild(folder, kept, to, false, [&] {
        const fs::path branch = freeBranch(journal.path());
        try {
            fs::copy_file(journal.path(), branch);
            session::keepPrivate(branch);
            replaceFile(journal.path(), text);
        } catch (const std::exception &e) {
            std::error_code ec;
            fs::remove(branch, ec);
            throw ScriptError{"the journal cannot be taken back: " + std::string(e.what())};
        }
    });
}

void ScriptRunner::rebuild(const std::string &filesDir, const std::vector<JournalEntry> &entries,
                           long long untilMs, bool anotherHistory,
                           const std::function<void()> &commit)
{
    // The station in use runs on until the new one stands and the session has taken it.
    Rebuilt next;
    try {
        session::FilesAside aside(m_workDir);
        session::copyStartingFiles(filesDir, m_workDir);
        next = replay(entries, untilMs);
        next.anotherHistory = anotherHistory;
        commit();
        aside.drop();
    } catch (const fs::filesystem_error &e) {
        throw ScriptError{"the starting files cannot be restored: " + std::string(e.what())};
    }
    // The journal goes on from that moment before anyone looks at the new station.
    if (m_journal)
        m_journal->continueAt(untilMs, next.station ? next.station->now() : 0);
    takeOver(std::move(next));
}

ScriptRunner::Rebuilt ScriptRunner::replay(const std::vector<JournalEntry> &entries,
                                           long long untilMs)
{
    std::ostringstream script;
    writeScript(entries, script);
    std::istringstream in(script.str());
    // Everything the replay shows was shown once already; only why it stops is told.
    std::ostringstream shown;
    RebuiltRecords records(m_observer);
    ScriptRunner replay(m_workDir, shown);
    replay.replayOnly();
    replay.setObserver(records.observer());
    if (replay.run(in) == 2)
        throw ScriptError{"the journal does not replay: " + lastError(shown.str())};
    Rebuilt rebuilt{std::move(records), std::move(replay.m_station), replay.m_endedMs};
    if (m_borrowed && !rebuilt.station)
        throw ScriptError{"the panel cannot go on from there: the station was closed then"};
    if (rebuilt.station)
        rebuilt.station->advance(untilMs - (entries.empty() ? 0 : entries.back().ms));
    return rebuilt;
}

// What it did after that moment never happened: the station in use is left, not closed.
void ScriptRunner::takeOver(Rebuilt rebuilt)
{
    m_endedMs = rebuilt.endedMs;
    std::unique_ptr<Station> next = std::move(rebuilt.station);
    if (next) {
        next->setJournal(m_journal);
        next->setObserver(m_observer);
    }
    // The records go on from that moment; what they kept of the abandoned way is a branch.
    rebuilt.records.takeOver();
    if (!next) {
        m_station.reset();
        return;
    }
    if (m_borrowed) {
        m_borrowed = next.get();
        m_replace(std::move(next), rebuilt.anotherHistory);
        return;
    }
    m_station = std::move(next);
    showErrorsHere();
}

} // namespace vantor
