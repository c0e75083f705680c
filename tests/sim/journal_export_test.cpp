#include "journal_export.h"

#include <gtest/gtest.h>

#include <sstream>

using vantor::exportJournal;
using vantor::JournalExport;

namespace {

const std::string header
    = "# A recorded session: run it where the session's Vantor.ini and Recepts.edb are\n";

JournalExport exported(const std::string &journal, std::string &script)
{
    std::istringstream in(journal);
    std::ostringstream out;
    JournalExport result = exportJournal(in, out);
    script = out.str();
    return result;
}

} // namespace

TEST(JournalExport, ScriptSecondsAreWrittenAsShortAsTheyRead)
{
    const std::pair<long long, const char *> cases[] = {
        {0, "0"}, {20, "0.02"}, {300, "0.3"}, {1234, "1.234"}, {5000, "5"}, {10'800'000, "10800"},
    };
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(vantor::scriptSeconds(ms), text) << ms;
}

// The lines come back in order with the time between them as waits; the keyboard's
// character keys pressed at one instant read as one `type`, its other keys by name.
TEST(JournalExport, WritesTheInputsWithWaitsBetweenThem)
{
    std::string script;
    const JournalExport result = exported("0 start\n"
                                          "0 touch iSL2\n"
                                          "300 touch Form2.Button5\n"
                                          "300 touch Form2.Button50\n"
                                          "300 touch Form2.Button27\n"
                                          "300 touch Form2.Button23\n"
                                          "300 touch Form2.Button9\n"
                                          "300 touch Form2.Button51\n"
                                          "320 touch Form2.Button3\n"
                                          "340 touch Form2.Button52\n"
                                          "340 touch Form2.Edit1\n"
                                          "1340 up iSwitchRocker3Way1\n"
                                          "1340 row DBGrid1 3\n"
                                          "61340 # end of recording\n",
                                          script);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.problem, "");
    EXPECT_EQ(script,
              header
                  + "start\n"
                    "touch iSL2\n"
                    "wait 0.3\n"
                    "type \"5 А\"\n"
                    "key Button23\n"
                    "type \"9\"\n"
                    "enter\n"
                    "wait 0.02\n"
                    "type \"3\"\n"
                    "wait 0.02\n"
                    "esc\n"
                    "touch Form2.Edit1\n"
                    "wait 1\n"
                    "up iSwitchRocker3Way1\n"
                    "row DBGrid1 3\n"
                    "wait 60\n"
                    "# end of recording\n");
}

// A gap longer than one line may wait is written as several waits, each one the script
// takes.
TEST(JournalExport, ALongGapIsWrittenAsWaitsTheScriptTakes)
{
    std::string script;
    EXPECT_TRUE(exported("0 start\n200000000 touch iSL2\n", script).ok);
    EXPECT_EQ(script, header + "start\nwait 86400\nwait 86400\nwait 27200\ntouch iSL2\n");
}

// A jump is journaled where it ended, for the review; the wait up to it has run it, and a
// journal written before jumps were journaled reads as it always did.
TEST(JournalExport, AJumpIsTheWaitUpToItsLine)
{
    std::string script;
    EXPECT_TRUE(exported("0 start\n60000 jump 60\n60000 touch iSL2\n61500 jump 1.5\n", script).ok);
    EXPECT_EQ(script, header + "start\nwait 60\ntouch iSL2\nwait 1.5\n");
}

// A damaged line stops the export with the line's number and what is wrong; nothing is
// written, so no script that replays something else comes out.
TEST(JournalExport, ADamagedLineIsNamedAndNothingIsWritten)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0 start\ntouch iSL2\n", "journal line 2 is damaged (no time"},
        {"0 start\n500\n", "journal line 2 is damaged (no script line"},
        {"0 start\n500 \n", "journal line 2 is damaged (no script line"},
        {"-5 start\n", "journal line 1 is damaged (no time"},
        {"0 start\n900 touch iSL2\n800 touch iSL1\n", "journal line 3 is damaged (its time 800"},
        {"0 start\n10 type \"59\n", "journal line 2 is damaged (unterminated text"},
        {"0 start\n1000000000000000000000 close\n", "journal line 2 is damaged (no time"},
    };
    for (const auto &[journal, problem] : cases) {
        std::string script;
        const JournalExport result = exported(journal, script);
        EXPECT_FALSE(result.ok) << journal;
        EXPECT_EQ(result.problem.rfind(problem, 0), 0u) << result.problem;
        EXPECT_EQ(script, "") << journal;
    }
}

// A crash while a line was written leaves it without its end of line: the rest exports,
// and the export says what it left out.
TEST(JournalExport, ALineCutOffByACrashIsLeftOut)
{
    std::string script;
    const JournalExport result = exported("0 start\n500 touch iSL2\n900 tou", script);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.problem,
              "journal line 3 has no end of line (the recording stopped while "
              "it was written) and is left out");
    EXPECT_EQ(script, header + "start\nwait 0.5\ntouch iSL2\n");
}

TEST(JournalExport, AMissingSessionIsSaid)
{
    std::ostringstream out;
    const JournalExport result = vantor::exportSession("no-such-session-folder", out);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.find("no-such-session-folder"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}
