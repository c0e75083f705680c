// What a recorded session keeps safe: a load that is refused changes nothing on disk, a
// replay never starts another rebuild, the folders are their owner's alone, and the
// journal and all that is made from it hold no password.
#include "temp_dir.h"

#include "journal_export.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "session_replay.h"
#include "shell/cp1251.h"
#include "shell/password.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

using vantor::Journal;
using vantor::ScriptRunner;
using vantor::test::TempDir;
namespace fs = std::filesystem;

namespace {

// vantor-sim over `work`, recording into `work/../session` (a folder of its own).
struct RecordedRun
{
    explicit RecordedRun(const std::string &work)
        : runner(work, out)
        , journal(vantor::session::begin(work, folder.file("session")))
    {
        runner.setJournal(&journal);
    }
    int run(const std::string &script)
    {
        out.str({});
        std::istringstream in(script);
        return runner.run(in);
    }
    std::string sessionDir() const { return folder.file("session"); }

    TempDir folder;
    std::ostringstream out;
    ScriptRunner runner;
    Journal journal;
};

// Every file below `dir`, by its path there, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path &dir)
{
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        if (entry.is_regular_file())
            bytes << in.rdbuf();
        files[fs::relative(entry.path(), dir).string()] = bytes.str();
    }
    return files;
}

unsigned modeOf(const fs::path &path)
{
    struct stat status = {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
}

std::string exported(const std::string &sessionDir)
{
    std::ostringstream script;
    EXPECT_TRUE(vantor::exportSession(sessionDir, script).ok);
    return script.str();
}

} // namespace

// A snapshot whose journal does not replay, or would take the session elsewhere itself,
// is refused: the session's folder stays byte for byte, nothing is left aside, and the
// station and its journal go on as if the load had not been asked for.
TEST(RefusedSnapshotLoad, ChangesNothingAndTheJournalGoesOn)
{
    const struct
    {
        const char *name;
        const char *journal;
        const char *error;
    } cases[] = {
        {"broken", "0 start\n500 touch Nothing\n500 # snapshot broken\n",
         "the journal does not replay: unknown control Nothing"},
        {"itself", "0 start\n500 snapshot load itself\n500 # snapshot itself\n",
         "the journal does not replay: snapshot is a trainer's line, which a replayed journal "
         "cannot hold"},
        {"back", "0 start\n500 touch iSL2\n900 backtrack 0.5\n",
         "the journal does not replay: backtrack is a trainer's line"},
    };
    for (const auto &c : cases) {
        TempDir work;
        work.write("Vantor.ini", "[ВЕСЫ]\nДельтаХ=3\n");
        fs::create_directories(work.file("snapshots/") + c.name);
        work.write(std::string("snapshots/") + c.name + "/journal", c.journal);
        RecordedRun session(work.path());
        ASSERT_EQ(session.run("start\ntouch iSL2\nwait 2\n"), 0);
        const auto before = filesBelow(session.sessionDir());
        const std::string settings = work.read("Vantor.ini");

        EXPECT_EQ(session.run(std::string("snapshot load ") + c.name + "\n"), 2) << c.name;
        EXPECT_NE(session.out.str().find(c.error), std::string::npos) << session.out.str();

        EXPECT_EQ(filesBelow(session.sessionDir()), before) << c.name;
        EXPECT_EQ(work.read("Vantor.ini"), settings) << c.name;
        for (const char *left : {"Vantor.ini.aside", "Recepts.edb.aside", "rebuild.aside"})
            EXPECT_FALSE(fs::exists(work.file(left))) << c.name << ": " << left;
        ASSERT_EQ(session.run("wait 1\ntouch iSL1\nexpect PageControl1.Page 0\n"), 0)
            << c.name << ": " << session.out.str();
        EXPECT_TRUE(session.folder.read("session/journal").ends_with("3000 touch iSL1\n"))
            << c.name;
    }
}

// The folders of sessions and snapshots are 0700 and their files 0600, under a umask that
// lets anyone read and in a sessions/ folder that was open to all before.
TEST(SessionFiles, AreTheirOwnersAlone)
{
    const mode_t umaskBefore = ::umask(0);
    TempDir work;
    work.write("Vantor.ini", "[ВЕСЫ]\nДельтаХ=3\n");
    fs::create_directory(work.file("sessions"));
    fs::permissions(work.file("sessions"), fs::perms::all);
    const std::string folder = vantor::session::makeDated(work.path(), 0);
    Journal journal(vantor::session::begin(work.path(), folder));
    std::ostringstream out;
    ScriptRunner runner(work.path(), out);
    runner.setJournal(&journal);
    std::istringstream script("start\ntouch iSL2\nwait 2\nsnapshot save first\nwait 1\n"
                              "backtrack 1\nwait 1\nsnapshot load first\n");
    EXPECT_EQ(runner.run(script), 0) << out.str();
    ::umask(umaskBefore);

    EXPECT_EQ(modeOf(work.file("sessions")), 0700u);
    EXPECT_EQ(modeOf(work.file("snapshots")), 0700u);
    std::vector<fs::path> paths{folder, work.file("snapshots/first")};
    for (const auto &dir : {fs::path(folder), fs::path(work.file("snapshots"))}) {
        for (const auto &entry : fs::recursive_directory_iterator(dir))
            paths.push_back(entry.path());
    }
    for (const fs::path &path : paths)
        EXPECT_EQ(modeOf(path), fs::is_directory(path) ? 0700u : 0600u) << path;
    // The journal, a branch of it, a branch folder and the copies of the starting files.
    for (const char *name : {"journal", "journal.branch-1", "branch-1", "branch-1/journal",
                             "Vantor.ini", "branch-1/Vantor.ini"})
        EXPECT_TRUE(fs::exists(fs::path(folder) / name)) << name;
}

namespace {

// A costly hash in the settings file makes every check of the recipe password fail.
std::string unusableRecipePassword()
{
    std::string hash = vantor::hashPassword("4711");
    hash.replace(hash.find("m=8192"), 6, "m=4194304");
    return vantor::utf8ToCp1251("[Система]\nPass=" + hash + "\n");
}

} // namespace

// While the keyboard asks for a password the journal keeps a mark per key and the outcome
// of ВВОД; the export, the report and `print EnteredText` show no password either, and the
// export replays to the same end: the lock as it was, the same error box, and a new
// password's hash byte for byte.
TEST(PasswordsInTheJournal, AreMaskedAndReplayExactly)
{
    TempDir work;
    RecordedRun session(work.path());
    const std::string script = "start\ntouch iSL2\ntouch dxfCB12\ntype \"59\"\nkey Button23\n"
                               "type \"93\"\nenter\nwait 0.5\ntouch dxfCB12\ntype \"4711\"\n"
                               "enter\nwait 1\nrestart\ntouch iSL2\ntouch dxfCB12\ntype \"12\"\n"
                               "enter\nwait 1\nprint EnteredText\nprint dxfCB12\n"
                               "touch dxfCB12\ntype \"4711\"\nenter\nwait 1\nprint dxfCB12\n";
    ASSERT_EQ(session.run(script), 0) << session.out.str();
    const std::string shown = session.out.str();
    EXPECT_NE(shown.find("EnteredText=\"**\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("dxfCB12 Visible=1 Enabled=1 Color=clGreen"), std::string::npos) << shown;
    ASSERT_EQ(session.run("close\n"), 0);

    const std::string journal = session.folder.read("session/journal");
    const std::string replayScript = exported(session.sessionDir());
    for (const std::string &text : {journal, replayScript}) {
        for (const char *secret : {"type ", "4711", "\"593\"", "\"12\""})
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in\n" << text;
    }
    for (std::size_t at = journal.find("Form2."); at != std::string::npos;
         at = journal.find("Form2.", at + 1))
        EXPECT_EQ(journal.substr(at, 15), "Form2.Button23\n") << journal;
    EXPECT_NE(journal.find(" secret key\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find(" touch Form2.Button23\n"), std::string::npos) << journal;
    for (const char *outcome :
         {" secret enter opened\n", " secret enter stored $argon2id$", " secret enter refused\n"})
        EXPECT_NE(journal.find(outcome), std::string::npos) << outcome << " in\n" << journal;
    for (const vantor::InputLine &input : vantor::replaySession(session.sessionDir()).inputs)
        EXPECT_TRUE(!input.line.starts_with("touch Form2.") || input.line.ends_with("Button23"))
            << input.line;

    TempDir replayDir;
    vantor::session::copyStartingFiles(session.sessionDir(), replayDir.path());
    std::ostringstream replayed;
    ScriptRunner replay(replayDir.path(), replayed);
    std::istringstream in(replayScript);
    EXPECT_EQ(replay.run(in), 0) << replayed.str();
    EXPECT_EQ(replayDir.read("Vantor.ini"), work.read("Vantor.ini"));
}

// A check that fails (a hash in the settings file too costly to verify) is journalled
// with its message, and the replay shows the same message and keeps the lock closed.
TEST(PasswordsInTheJournal, ACheckThatFailsReplaysItsMessage)
{
    TempDir work;
    work.write("Vantor.ini", unusableRecipePassword());
    RecordedRun session(work.path());
    ASSERT_EQ(session.run("start\ntouch iSL2\ntouch dxfCB12\ntype \"1\"\nenter\nwait 1\n"
                          "print dxfCB12\n"),
              0);
    session.runner.endRecording();
    const std::string shown = session.out.str();
    ASSERT_NE(shown.find("error box: Пароль в файле настроек"), std::string::npos) << shown;
    EXPECT_NE(session.folder.read("session/journal").find(" secret enter failed \"Пароль"),
              std::string::npos);

    TempDir replayDir;
    vantor::session::copyStartingFiles(session.sessionDir(), replayDir.path());
    std::ostringstream replayed;
    ScriptRunner replay(replayDir.path(), replayed);
    std::istringstream in(exported(session.sessionDir()) + "print dxfCB12\n");
    EXPECT_EQ(replay.run(in), 0);
    EXPECT_EQ(replayed.str(), shown);
}

// A lock's hash of earlier costs is made again when it opens: the journal carries the new
// hash, so the replay stores the same and leaves the settings file byte for byte.
TEST(PasswordsInTheJournal, AHashMadeAgainReplaysToTheSameHash)
{
    ASSERT_GE(sodium_init(), 0);
    char earlier[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(earlier, "4711", 4, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
              0);
    TempDir work;
    work.write("Vantor.ini",
               vantor::utf8ToCp1251("[Система]\nPass=" + std::string(earlier) + "\n"));
    RecordedRun session(work.path());
    ASSERT_EQ(session.run("start\ntouch iSL2\ntouch dxfCB12\ntype \"4711\"\nenter\nwait 1\n"
                          "expect dxfCB12.Color clGreen\nclose\n"),
              0)
        << session.out.str();
    EXPECT_NE(
        session.folder.read("session/journal").find(" secret enter opened $argon2id$v=19$m=8192"),
        std::string::npos)
        << session.folder.read("session/journal");

    TempDir replayDir;
    vantor::session::copyStartingFiles(session.sessionDir(), replayDir.path());
    std::ostringstream replayed;
    ScriptRunner replay(replayDir.path(), replayed);
    std::istringstream in(exported(session.sessionDir()));
    EXPECT_EQ(replay.run(in), 0) << replayed.str();
    EXPECT_NE(work.read("Vantor.ini").find("m=8192"), std::string::npos);
    EXPECT_EQ(replayDir.read("Vantor.ini"), work.read("Vantor.ini"));
}

// A journal written before the keys of a password were masked has them in clear: it
// still replays, and what is made from it now (a replay's journal, the report) masks them.
TEST(PasswordsInTheJournal, AnOlderJournalWithKeysInClearStillReplays)
{
    TempDir folder;
    fs::create_directories(folder.file("session"));
    folder.write("session/journal",
                 "0 start\n0 touch iSL2\n0 touch dxfCB12\n"
                 "300 touch Form2.Button5\n300 touch Form2.Button9\n"
                 "300 touch Form2.Button3\n300 touch Form2.Button51\n"
                 "1000 # end of recording\n");
    TempDir replayDir;
    std::ostringstream replayed;
    ScriptRunner replay(replayDir.path(), replayed);
    std::istringstream in(exported(folder.file("session")) + "expect dxfCB12.Color clGreen\n");
    EXPECT_EQ(replay.run(in), 0) << replayed.str();

    std::vector<std::string> inputs;
    for (const vantor::InputLine &input : vantor::replaySession(folder.file("session")).inputs)
        inputs.push_back(std::to_string(input.ms) + " " + input.line);
    EXPECT_EQ(
        inputs,
        (std::vector<std::string>{"0 start", "0 touch iSL2", "0 touch dxfCB12", "300 secret key",
                                  "300 secret key", "300 secret key", "300 secret enter opened"}));
}

// The lines of a password come from a replay: on the panel a trainee types, and a line
// that answers no password asked for is an error.
TEST(PasswordsInTheJournal, SecretLinesOutOfPlaceAreRefused)
{
    TempDir work;
    std::ostringstream out;
    ScriptRunner runner(work.path(), out);
    const std::pair<const char *, const char *> cases[] = {
        {"secret key", "secret key while the keyboard asks for no password"},
        {"secret enter opened", "secret enter opened answers no password the keyboard asks for"},
        {"secret enter stored 1234", "secret enter takes refused, opened [HASH], stored HASH"},
        {"secret enter", "secret takes key, or enter and the outcome"},
    };
    std::istringstream start("start\n");
    ASSERT_EQ(runner.run(start), 0);
    for (const auto &[line, message] : cases) {
        out.str({});
        std::istringstream in(line);
        EXPECT_EQ(runner.run(in), 2) << line;
        EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
    }
    std::istringstream asked("touch iSL2\ntouch dxfCB12\nsecret enter stored $argon2id$x\n");
    out.str({});
    EXPECT_EQ(runner.run(asked), 2);
    EXPECT_NE(out.str().find("answers no password the keyboard asks for"), std::string::npos)
        << out.str();
}
