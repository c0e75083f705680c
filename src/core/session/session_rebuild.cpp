// Taking a recorded session back: the station is rebuilt from the session's starting files
// and its journal replayed, so nothing of the station's memory is ever stored.
#include "session.h"

#include "session_publisher.h"

#include "session/files_aside.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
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

// The journal at `path`, whole; false with the reason in `problem`.
bool wholeJournal(const fs::path &path, std::vector<JournalEntry> &entries, std::string &problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "it has no journal";
        return false;
    }
    const JournalRead read = readJournal(in, entries);
    problem = read.problem;
    return read.ok && read.problem.empty();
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

bool isSnapshotName(const std::string &name)
{
    return !name.empty() && name.front() != '.' && name.front() != '"'
        && name.find('/') == std::string::npos;
}

// The starting files and the journal up to now, marked with the moment it was taken, so
// that a load runs on to that moment. Made beside and renamed into place, so that a
// snapshot is there whole or not at all.
void Session::saveSnapshot(const std::string &name)
{
    refusedInReplay("snapshot");
    Journal &journal = recording("snapshot save");
    const fs::path target = fs::path(m_workDir) / "snapshots" / name;
    if (fs::exists(target))
        throw SessionError("snapshot " + name + " exists already");
    std::vector<JournalEntry> entries;
    std::string problem;
    if (!wholeJournal(journal.path(), entries, problem))
        throw SessionError("the session's journal cannot be saved: " + problem);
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
        throw SessionError("snapshot " + name + " cannot be saved: " + e.what());
    }
}

// The station restarted in the snapshot's state. A recorded session goes on from it: its
// folder takes the snapshot's starting files and journal, once the station stands.
void Session::loadSnapshot(const std::string &name)
{
    refusedInReplay("snapshot");
    if (m_borrowed)
        throw SessionError("a snapshot is loaded where the station can be replaced, not here");
    const fs::path source = fs::path(m_workDir) / "snapshots" / name;
    if (!fs::is_directory(source))
        throw SessionError("no snapshot " + name);
    std::vector<JournalEntry> entries;
    std::string problem;
    if (!wholeJournal(source / session::journalFile, entries, problem) || entries.empty())
        throw SessionError("snapshot " + name + " is damaged: "
                           + (problem.empty() ? "its journal is empty" : problem));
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
            throw SessionError("the session cannot take snapshot " + name + ": " + e.what());
        }
    });
    publish(snapshotLoadedWords(name));
}

std::vector<std::string> Session::snapshots() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(fs::path(m_workDir) / "snapshots", ec)) {
        const std::string name = entry.path().filename().string();
        if (isSnapshotName(name) && fs::exists(entry.path() / session::journalFile))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

long long Session::sessionNow(const Journal &journal) const
{
    return running() ? journal.sessionTime(running()->now()) : journal.lastTime();
}

// A journal holds the station's inputs; one that would take the session elsewhere while it
// is replayed could only have been written by hand, and would rebuild without end.
void Session::refusedInReplay(const std::string &command) const
{
    if (m_replayOnly)
        throw SessionError(command + " is a trainer's line, which a replayed journal cannot hold");
}

Journal &Session::recording(const std::string &command)
{
    if (!m_journal)
        throw SessionError(command + " needs a recorded session (vantor-sim --record DIR)");
    return *m_journal;
}

void Session::backtrack(long long to)
{
    refusedInReplay("backtrack");
    if (m_borrowed)
        throw SessionError("backtrack is done where the station can be replaced, not here");
    Journal &journal = recording("backtrack");
    const long long now = sessionNow(journal);
    if (to > now)
        throw SessionError("backtrack " + scriptSeconds(to)
                           + " lies outside the session, which has run " + scriptSeconds(now)
                           + " s");
    std::vector<JournalEntry> entries;
    {
        std::ifstream in(journal.path(), std::ios::binary);
        const JournalRead read = readJournal(in, entries);
        if (!in || !read.ok)
            throw SessionError("the journal cannot be taken back: " + read.problem);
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
            throw SessionError("the journal cannot be taken back: " + std::string(e.what()));
        }
    });
    publish(backtrackWords(to));
}

void Session::rebuild(const std::string &filesDir, const std::vector<JournalEntry> &entries,
                      long long untilMs, bool anotherHistory, const std::function<void()> &commit)
{
    // The station in use runs on until the new one stands and the session has taken it.
    Rebuilt next;
    try {
        session::FilesAside aside(m_workDir);
        session::copyStartingFiles(filesDir, m_workDir);
        next = replayed(entries, untilMs);
        next.anotherHistory = anotherHistory;
        commit();
        aside.drop();
    } catch (const fs::filesystem_error &e) {
        throw SessionError("the starting files cannot be restored: " + std::string(e.what()));
    }
    // The journal goes on from that moment before anyone looks at the new station.
    if (m_journal)
        m_journal->continueAt(untilMs, next.station ? next.station->now() : 0);
    takeOver(std::move(next));
}

Session::Rebuilt Session::replayed(const std::vector<JournalEntry> &entries, long long untilMs)
{
    RebuiltRecords records(m_subscribers);
    Session replay(m_workDir);
    replay.replayOnly();
    if (records.observer())
        replay.subscribe(records.observer());
    try {
        replay.replay(entries);
    } catch (const std::exception &e) {
        throw SessionError("the journal does not replay: " + std::string(e.what()));
    }
    Rebuilt rebuilt{std::move(records), std::move(replay.m_owned), replay.m_endedMs};
    if (m_fixed && !rebuilt.station)
        throw SessionError("the panel cannot go on from there: the station was closed then");
    if (rebuilt.station)
        rebuilt.station->advance(untilMs - (entries.empty() ? 0 : entries.back().ms));
    return rebuilt;
}

// What it did after that moment never happened: the station in use is left, not closed.
void Session::takeOver(Rebuilt rebuilt)
{
    m_endedMs = rebuilt.endedMs;
    std::unique_ptr<Station> next = std::move(rebuilt.station);
    if (next) {
        next->setJournal(m_journal);
        next->setObserver(m_publisher.get());
        if (m_errorBox)
            next->setErrorBox(m_errorBox);
    }
    // The records go on from that moment; what they kept of the abandoned way is a branch.
    rebuilt.records.takeOver();
    // Everyone looks at the new station before the old one goes.
    const std::unique_ptr<Station> old = std::exchange(m_owned, std::move(next));
    m_station = m_owned.get();
    if (m_station && m_replaced)
        m_replaced(rebuilt.anotherHistory);
}

} // namespace vantor
