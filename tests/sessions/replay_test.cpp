// A recorded session exported as a script and run on copies of its starting files ends
// where the session ended: every control, every named value, the files byte for byte.
#include "plant/malfunctions.h"
#include "random_session.h"
#include "temp_dir.h"

#include "journal_export.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/named_values.h"
#include "session/session_folder.h"
#include "shell/password.h"
#include "station.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using vantor::Journal;
using vantor::ScriptRunner;
using vantor::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string replaceAll(std::string text, const std::string &from, const std::string &to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Every control's printed properties and every named value, one line each.
std::string everything(ScriptRunner &runner, std::ostringstream &out)
{
    const vantor::Station *station = runner.running();
    if (!station)
        return "(not running)\n";
    std::vector<std::string> names = station->controlNames();
    for (const std::string &n : vantor::namedValueNames())
        names.push_back(n);
    out.str({});
    std::string script;
    for (const std::string &name : names)
        script += "print " + name + "\n";
    std::istringstream in(script);
    runner.run(in);
    // Inputs a millisecond late show nowhere else until a timer falls on the other side.
    return out.str() + "clock " + std::to_string(station->now()) + "\n";
}

void expectSamePrintout(const std::string &want, const std::string &got)
{
    EXPECT_TRUE(want == got) << vantor::test::firstDifference(want, got);
}

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "(absent)";
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A password changed during the session is stored as an argon2id hash with a salt of its
// own: the two files may differ there, in the salt and the hash it makes, and nowhere else.
// "$argon2id$v=19$m=8192,t=2,p=1$SALT$HASH"
std::string withoutSalts(const std::string &ini)
{
    std::istringstream lines(ini);
    std::string line, out;
    while (std::getline(lines, line)) {
        const auto at = line.find("=$argon2id$");
        if (at != std::string::npos) {
            const auto salt = line.find('$', line.find("$m=", at) + 1);
            line = line.substr(0, salt) + "$<salt>$<hash>";
        }
        out += line + "\n";
    }
    return out;
}

// The hashes in `ini`, in order, each after its key.
std::vector<std::pair<std::string, std::string>> hashes(const std::string &ini)
{
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream lines(ini);
    std::string line;
    while (std::getline(lines, line)) {
        const auto at = line.find("=$argon2id$");
        if (at != std::string::npos)
            found.emplace_back(line.substr(0, at), line.substr(at + 1));
    }
    return found;
}

// Runs `script` in `dir` and leaves the runner where the script ends.
struct Replay
{
    explicit Replay(const std::string &dir)
        : runner(dir, out)
    {
    }
    int run(const std::string &script)
    {
        std::istringstream in(script);
        return runner.run(in);
    }
    std::ostringstream out;
    ScriptRunner runner;
};

void copyStartingFiles(const std::string &sessionDir, const std::string &to)
{
    for (const char *name : vantor::session::startingFiles) {
        if (fs::exists(fs::path(sessionDir) / name))
            fs::copy_file(fs::path(sessionDir) / name, fs::path(to) / name);
    }
}

std::string exported(const std::string &sessionDir)
{
    std::ostringstream script;
    const vantor::JournalExport result = vantor::exportSession(sessionDir, script);
    EXPECT_TRUE(result.ok && result.problem.empty()) << result.problem;
    return script.str();
}

// The station ends in the same state after the session and after its replay; the files
// they leave at the close that follows are the same.
void expectSameEnd(ScriptRunner &recorded, std::ostringstream &recordedOut,
                   const std::string &recordedDir, Replay &replay, const std::string &replayDir,
                   const std::string &script)
{
    const std::string want = replaceAll(everything(recorded, recordedOut), recordedDir, "WORKDIR");
    const std::string got = replaceAll(everything(replay.runner, replay.out), replayDir, "WORKDIR");
    EXPECT_TRUE(want == got) << vantor::test::firstDifference(want, got) << "\nreplayed script:\n"
                             << script;
    for (auto *runner : {&recorded, &replay.runner}) {
        std::istringstream close("close\n");
        if (runner->running())
            runner->run(close);
    }
    const std::string ini = fileBytes(recordedDir + "/Vantor.ini");
    const std::string replayedIni = fileBytes(replayDir + "/Vantor.ini");
    expectSamePrintout(withoutSalts(ini), withoutSalts(replayedIni));
    const auto changed = hashes(ini);
    const auto replayedHashes = hashes(replayedIni);
    ASSERT_EQ(changed.size(), replayedHashes.size());
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (changed[i].second == replayedHashes[i].second)
            continue;
        // A password set in the session: when it is one the sessions type, the replay must
        // have set the same.
        for (const char *candidate : {"593", "1", "2", "3", "12", "0", "5", "20", "130", "450"}) {
            if (vantor::passwordMatches(changed[i].second, candidate)) {
                EXPECT_TRUE(vantor::passwordMatches(replayedHashes[i].second, candidate))
                    << changed[i].first << " holds another password after the replay";
                break;
            }
        }
    }
    EXPECT_TRUE(fileBytes(recordedDir + "/Recepts.edb") == fileBytes(replayDir + "/Recepts.edb"))
        << "Recepts.edb differs after the replay";
}

class ReplayedSessions : public ::testing::TestWithParam<int>
{
};

// A trainer's line: a malfunction now or later, all cleared, a freeze or a run, a jump.
std::string trainerLine(vantor::test::Random &random)
{
    const auto &names = vantor::Malfunctions::names;
    const std::string name(names[static_cast<std::size_t>(random.below(names.size()))]);
    switch (random.below(6)) {
    case 0:
        return "malfunction " + name + (random.chance(50) ? " on" : " off");
    case 1:
        return "malfunction " + name + " on after " + std::to_string(random.below(120));
    case 2:
        return "malfunction clear";
    case 3:
        return "freeze";
    case 4:
        return "run";
    default:
        return "jump " + std::to_string(random.below(90));
    }
}

} // namespace

// Random operator sessions (touches, rocker clicks, rows, keys, waits, restarts, and the
// trainer's malfunctions, freezes and jumps) recorded
// through the station, exported, and replayed in a fresh station.
TEST_P(ReplayedSessions, EndWhereTheSessionEnded)
{
    const auto seed = static_cast<std::uint64_t>(GetParam());
    TempDir work, folder, replayDir;
    vantor::test::SessionPlayer session(seed, work.path());
    const std::string sessionDir = folder.file("session");
    Journal journal(vantor::session::begin(work.path(), sessionDir));
    session.runner().setJournal(&journal);

    // Touches on the recipe list's rows and the trainer's lines, which the recorded sessions
    // do not make.
    vantor::test::Random extra(seed * 7919);
    std::string printed;
    while (session.step(printed)) {
        if (session.station() && extra.chance(15))
            session.line("row DBGrid1 " + std::to_string(1 + extra.below(6)));
        if (session.station() && extra.chance(10))
            session.line(trainerLine(extra));
    }
    session.runner().endRecording();
    EXPECT_FALSE(journal.broken());

    const std::string script = exported(sessionDir);
    copyStartingFiles(sessionDir, replayDir.path());
    Replay replay(replayDir.path());
    EXPECT_NE(replay.run(script), 2) << replay.out.str();
    expectSameEnd(session.runner(), session.out(), work.path(), replay, replayDir.path(), script);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ReplayedSessions, ::testing::Range(1001, 1301));

// The worked example, run with its checks but without its last close, recorded and
// exported, replays to the same state and leaves the same files.
TEST(ReplayedSession, WorkedExampleEndsTheSame)
{
    std::ifstream in(std::string(VANTOR_SCENARIOS_DIR) + "/worked_example.vsim");
    std::ostringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    ASSERT_EQ(script.substr(script.size() - 6), "close\n");
    script.resize(script.size() - 6);

    TempDir work, folder, replayDir;
    const std::string sessionDir = folder.file("session");
    Journal journal(vantor::session::begin(work.path(), sessionDir));
    Replay recorded(work.path());
    recorded.runner.setJournal(&journal);
    ASSERT_EQ(recorded.run(script), 0) << recorded.out.str();
    recorded.runner.endRecording();

    const std::string exportedScript = exported(sessionDir);
    copyStartingFiles(sessionDir, replayDir.path());
    Replay replay(replayDir.path());
    ASSERT_EQ(replay.run(exportedScript), 0) << replay.out.str();
    expectSameEnd(recorded.runner, recorded.out, work.path(), replay, replayDir.path(),
                  exportedScript);
}

namespace {

class BacktrackedSessions : public ::testing::TestWithParam<int>
{
};

} // namespace

// A random session taken back to a moment it passed shows what it showed then, with the
// files as they were then, and goes on from there.
TEST_P(BacktrackedSessions, ShowWhatTheyShowedThen)
{
    const auto seed = static_cast<std::uint64_t>(GetParam());
    TempDir work, folder;
    vantor::test::SessionPlayer session(seed, work.path());
    Journal journal(vantor::session::begin(work.path(), folder.file("session")));
    session.runner().setJournal(&journal);

    vantor::test::Random random(seed * 104729);
    const int stepsBefore = 5 + random.below(20);
    std::string printed;
    for (int i = 0; (i < stepsBefore || !session.station()) && session.step(printed); ++i) { }
    ASSERT_TRUE(session.station());
    const long long then = journal.sessionTime(session.station()->now());
    const std::string shownThen = everything(session.runner(), session.out());
    // The inputs at that very millisecond stay on a backtrack there: the next one comes later.
    session.line("wait 0.001");
    const std::string iniThen = withoutSalts(fileBytes(work.file("Vantor.ini")));
    const std::string recipesThen = fileBytes(work.file("Recepts.edb"));
    while (session.step(printed)) { }

    EXPECT_EQ(session.line("backtrack " + vantor::scriptSeconds(then)), "");
    expectSamePrintout(shownThen, everything(session.runner(), session.out()));
    expectSamePrintout(iniThen, withoutSalts(fileBytes(work.file("Vantor.ini"))));
    EXPECT_TRUE(fileBytes(work.file("Recepts.edb")) == recipesThen) << "Recepts.edb differs";
    EXPECT_TRUE(fs::exists(folder.file("session/journal.branch-1")));
    // And on from there: the station takes inputs, and its journal goes on at that moment.
    if (session.station()) {
        session.line("wait 1.5");
        session.line("touch iSL1");
        EXPECT_EQ(journal.lastTime(), then + 1500);
    }
    // The journal taken back exports as any other: its replay ends where the session ends.
    session.line("wait 2");
    session.runner().endRecording();
    const std::string script = exported(folder.file("session"));
    TempDir replayDir;
    copyStartingFiles(folder.file("session"), replayDir.path());
    Replay replay(replayDir.path());
    EXPECT_NE(replay.run(script), 2) << replay.out.str();
    expectSameEnd(session.runner(), session.out(), work.path(), replay, replayDir.path(), script);
}

INSTANTIATE_TEST_SUITE_P(Seeds, BacktrackedSessions, ::testing::Range(2001, 2061));

// Backtrack needs a recorded session and a moment of it; anything else is a script error
// that changes nothing: not the station, not the journal.
TEST(Backtrack, ToNoMomentOfTheSessionChangesNothing)
{
    TempDir work, folder;
    Journal journal(vantor::session::begin(work.path(), folder.file("session")));
    Replay recorded(work.path());
    recorded.runner.setJournal(&journal);
    ASSERT_EQ(recorded.run("start\nwait 10\ntouch iSL2\nwait 5\n"), 0);
    const std::string shown = everything(recorded.runner, recorded.out);
    const std::string journalText = fileBytes(journal.path());

    const std::pair<const char *, const char *> cases[] = {
        {"backtrack 15.001", "backtrack 15.001 lies outside the session, which has run 15 s\n"},
        {"backtrack -1", "backtrack takes seconds of the session, e.g. 95.5\n"},
        {"backtrack 1,5", "backtrack takes seconds of the session, e.g. 95.5\n"},
        {"backtrack", "backtrack takes 1 argument(s)\n"},
    };
    for (const auto &[line, message] : cases) {
        recorded.out.str({});
        EXPECT_EQ(recorded.run(line), 2) << line;
        const std::string said = recorded.out.str();
        EXPECT_EQ(said.substr(said.find(": ") + 2), message);
        expectSamePrintout(shown, everything(recorded.runner, recorded.out));
        EXPECT_EQ(fileBytes(journal.path()), journalText) << line;
        EXPECT_FALSE(fs::exists(journal.path() + ".branch-1")) << line;
    }

    Replay unrecorded(work.path());
    EXPECT_EQ(unrecorded.run("backtrack 0"), 2);
    EXPECT_EQ(unrecorded.out.str(),
              "error line 1: backtrack needs a recorded session (vantor-sim --record DIR)\n");
}

// A snapshot brings the station back to what it showed when it was saved, both in the
// session that saved it and in a fresh start of the station that has no recording.
TEST(Snapshot, LoadsToWhatTheStationShowedWhenSaved)
{
    TempDir work, folder;
    work.write("Vantor.ini", "[ВЕСЫ]\nДельтаХ=3\n");
    Journal journal(vantor::session::begin(work.path(), folder.file("session")));
    Replay recorded(work.path());
    recorded.runner.setJournal(&journal);
    ASSERT_EQ(recorded.run("start\ntouch iSL4\nwait 12.5\nrestart\ntouch iSL3\nwait 3\n"
                           "snapshot save prepared\n"),
              0)
        << recorded.out.str();
    const std::string shown = everything(recorded.runner, recorded.out);
    const std::string ini = fileBytes(work.file("Vantor.ini"));
    ASSERT_EQ(recorded.run("touch iSL1\nwait 40\nclose\nstart\nwait 1\nsnapshot load prepared\n"),
              0)
        << recorded.out.str();
    expectSamePrintout(shown, everything(recorded.runner, recorded.out));
    EXPECT_EQ(fileBytes(work.file("Vantor.ini")), ini);
    // What the session held before the load is kept whole beside it.
    EXPECT_EQ(fileBytes(folder.file("session/branch-1/journal")).substr(0, 8), "0 start\n");
    EXPECT_EQ(journal.lastTime(), 15500);

    Replay trainee(work.path());
    ASSERT_EQ(trainee.run("snapshot load prepared\nsnapshot list\n"), 0) << trainee.out.str();
    EXPECT_EQ(trainee.out.str(), "snapshot prepared\n");
    expectSamePrintout(shown, everything(trainee.runner, trainee.out));
}

// A snapshot that is not there or is damaged, a name that is no folder's, a save over a
// snapshot: a clear script error, and the station and the journal stay as they were.
TEST(Snapshot, ThatCannotBeUsedChangesNothing)
{
    TempDir work, folder;
    Journal journal(vantor::session::begin(work.path(), folder.file("session")));
    Replay recorded(work.path());
    recorded.runner.setJournal(&journal);
    ASSERT_EQ(recorded.run("start\ntouch iSL2\nwait 2\nsnapshot save kept\nwait 1\n"), 0);
    for (const char *name : {"torn", "garbled", "empty"})
        fs::create_directories(work.file("snapshots/") + name);
    work.write("snapshots/torn/journal", "0 start\n500 tou");
    work.write("snapshots/garbled/journal", "0 start\nstart\n");
    const std::string shown = everything(recorded.runner, recorded.out);
    const std::string journalText = fileBytes(journal.path());

    const std::pair<const char *, const char *> cases[] = {
        {"snapshot load missing", "no snapshot missing\n"},
        {"snapshot load torn", "snapshot torn is damaged: journal line 2 has no end of line"},
        {"snapshot load garbled", "snapshot garbled is damaged: journal line 2 is damaged"},
        {"snapshot load empty", "snapshot empty is damaged: it has no journal\n"},
        {"snapshot save kept", "snapshot kept exists already\n"},
        {"snapshot save ../up", "a snapshot's name is a folder's name: ../up\n"},
        {"snapshot save .hidden", "a snapshot's name is a folder's name: .hidden\n"},
        {"snapshot take kept", "snapshot takes save NAME, load NAME or list\n"},
        {"snapshot load", "snapshot takes save NAME, load NAME or list\n"},
    };
    for (const auto &[line, message] : cases) {
        recorded.out.str({});
        EXPECT_EQ(recorded.run(line), 2) << line;
        const std::string said = recorded.out.str();
        EXPECT_EQ(said.substr(said.find(": ") + 2).rfind(message, 0), 0u) << said;
        expectSamePrintout(shown, everything(recorded.runner, recorded.out));
        EXPECT_EQ(fileBytes(journal.path()), journalText) << line;
    }
    EXPECT_FALSE(fs::exists(work.file("up")));

    Replay unrecorded(work.path());
    EXPECT_EQ(unrecorded.run("snapshot save other"), 2);
    EXPECT_EQ(unrecorded.out.str(),
              "error line 1: snapshot save needs a recorded session "
              "(vantor-sim --record DIR)\n");
}
