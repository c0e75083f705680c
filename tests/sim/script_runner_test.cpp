/*
 * Tests a line-oriented script runner that drives a simulated station. splitScriptLine turns one
 * line into words, quoted texts and a dropped trailing comment. ScriptRunner reads a whole script,
 * acts on a station kept in a given directory, and writes a transcript to a stream. The exit
 * status is 0 when every expect held, 1 when an expect failed, and 2 for a malformed line or an
 * unknown name, with the line number in the message. Most commands need a prior start.
 */
#include "script_runner.h"
#include "session/named_values.h"
#include "station.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace vantor;

TEST(ScriptLine, SplitsWordsAndQuotedTexts)
{
    // Surrounding spaces are dropped, and a quoted text keeps its opening quote as a marker but
    // loses the closing one, so "БАЗА РЕЦЕПТОВ" in quotes becomes the token "БАЗА РЕЦЕПТОВ with
    // one leading quote.
    EXPECT_EQ(splitScriptLine("  expect  iSL1.Caption \"БАЗА РЕЦЕПТОВ\"  "),
              (std::vector<std::string>{"expect", "iSL1.Caption", "\"БАЗА РЕЦЕПТОВ"}));
    // Inside a text, a backslash-quote gives a quote and a double backslash gives one backslash,
    // so a\"b\\c yields the token "a"b\c.
    EXPECT_EQ(splitScriptLine(R"(type "a\"b\\c")"),
              (std::vector<std::string>{"type", "\"a\"b\\c"}));
    // An empty text still yields a token, a lone quote, so it differs from a missing argument.
    EXPECT_EQ(splitScriptLine("type \"\""), (std::vector<std::string>{"type", "\""}));
    // A quote that is never closed is rejected rather than run to the end of the line.
    EXPECT_THROW(splitScriptLine("type \"open"), std::invalid_argument);
}

TEST(ScriptLine, ACommentRunsFromAWordStartingWithHashToTheEnd)
{
    const std::vector<std::string> touch{"touch", "iSL2"};
    const std::vector<std::string> none;
    EXPECT_EQ(splitScriptLine("touch iSL2    # the \"recipe\" page"), touch);
    // The comment is cut off before quotes are checked, so an unclosed quote after '#' is no
    // error, and a tab counts as a word break.
    EXPECT_EQ(splitScriptLine("touch iSL2\t#\"open"), touch);
    // A line holding only a comment gives no words, so the runner can skip it.
    EXPECT_EQ(splitScriptLine("# a comment line"), none);
    EXPECT_EQ(splitScriptLine("   #"), none);
    // Inside a text, or within a word, '#' is no comment.
    EXPECT_EQ(splitScriptLine("type \"# 1\" # the count"),
              (std::vector<std::string>{"type", "\"# 1"}));
    EXPECT_EQ(splitScriptLine("expect LWork.Caption A#B"),
              (std::vector<std::string>{"expect", "LWork.Caption", "A#B"}));
}

namespace {

// Pairs the runner's exit status with everything it wrote.
struct SimRun
{
    int status;
    std::string output;
};

// Each run gets a fresh directory, so state the station stores there cannot carry from one case to
// the next.
SimRun runScript(const std::string &script)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-sim-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why the pattern is a mutable string passed
    // through data().
    const std::string dir = ::mkdtemp(pattern.data());
    std::ostringstream out;
    std::istringstream in(script);
    const int status = ScriptRunner(dir, out).run(in);
    // The directory is removed after the run, once the runner has gone out of scope and no longer
    // uses it.
    std::filesystem::remove_all(dir);
    return {status, out.str()};
}

} // namespace

TEST(ScriptRunner, ExitStatusTellsHeldFailedAndBrokenScripts)
{
    // Each case gives a script, its expected status and its exact transcript. An empty transcript
    // means a held script prints nothing.
    const struct
    {
        const char *script;
        int status;
        const char *output;
    } cases[] = {
        {"start\nexpect iSL1.Active 1\nexpect InWord 54442\n", 0, ""},
        {"start\nexpect iSL1.Active 0\nexpect iSL1.Active 1\n", 1,
         "expect failed line 2: iSL1.Active expected 0, got 1\n"},
        {"# comment\n\nstart\nfrobnicate\nexpect iSL1.Active 0\n", 2,
         "error line 4: unknown command frobnicate\n"},
        {"start\ntouch Nothing\n", 2, "error line 2: unknown control Nothing\n"},
        {"start\nexpect iSL1.Colour clRed\n", 2, "error line 2: iSL1 has no property Colour\n"},
        {"touch StartB\n", 2, "error line 1: the station is not running (use start)\n"},
        {"start\nwait 1,5\n", 2, "error line 2: wait takes seconds, e.g. 0.5 or 30\n"},
        {"start\nrow StartB 1\n", 2, "error line 2: StartB is no grid\n"},
        {"start\nrow DBGrid1 0\n", 2, "error line 2: row takes a row number from 1\n"},
        {"start\nrow DBGrid1 -1\n", 2, "error line 2: row takes a row number from 1\n"},
        {"start\nrow DBGrid1 99999999999\n", 2, "error line 2: row takes a row number from 1\n"},
        {"start\nrow DBGrid1\n", 2, "error line 2: row takes 2 argument(s)\n"},
        // A text may be written without quotes; a number written as a text is no number.
        {"start\nexpect Panel19.Caption \"ЭМУЛЯТОР\"\nexpect Panel19.Caption ЭМУЛЯТОР\n"
         "expect InWord \"54442\"\n",
         1, "expect failed line 4: InWord expected \"54442\", got 54442\n"},
    };
    // The script is streamed with the failure, so a wrong case can be found.
    for (const auto &c : cases) {
        const SimRun r = runScript(c.script);
        EXPECT_EQ(r.status, c.status) << c.script;
        EXPECT_EQ(r.output, c.output) << c.script;
    }
}

TEST(ScriptRunner, PrintShowsPropertiesInTheirOrder)
{
    // Controls print their properties in a fixed order after the name. Named values print as
    // Name=value, with lists joined by commas and texts in quotes, even when empty.
    const SimRun r = runScript("start\nprint iLAOK\nprint StartB\nprint iSSV\nprint OvenSetPoints\n"
                               "print SelectedRecipe\n");
    EXPECT_EQ(r.output,
              "iLAOK Visible=1 Enabled=1 Active=1 ActiveColor=clLime\n"
              "StartB Visible=1 Enabled=1 Color=clGreen Caption=\"СТАРТ\"\n"
              "iSSV Visible=1 Enabled=1 Value=0 PowerOff=1\n"
              "OvenSetPoints=50,60,70,80,90,100,110\n"
              "SelectedRecipe=\"\"\n");
}

// A trainer's script may print anything: a changed password shows nowhere, the entry field
// and EnteredText only mark its characters, and the stored hash never shows.
TEST(ScriptRunner, NoPrintableNameShowsAPasswordOrItsHash)
{
    // The code 593 and then the new text ЖЖЖ1 are typed and entered. Form2.Edit1 is printed while
    // the new text is still in the field.
    std::string script = "start\ntouch iSL2\ntouch dxfCB12\ntype \"593\"\nenter\nwait 0.5\n"
                         "touch dxfCB12\ntype \"ЖЖЖ1\"\nprint Form2.Edit1\nenter\nwait 0.5\n";
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-sim-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    {
        // A Station is built only to list its control names, and it is closed by the scope before
        // its directory is removed.
        Station station(dir);
        for (const std::string &name : station.controlNames())
            script += "print " + name + "\n";
    }
    // Adding every named value as well makes the script print every printable name.
    for (const std::string &name : namedValueNames())
        script += "print " + name + "\n";
    std::filesystem::remove_all(dir);

    const SimRun r = runScript(script);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("Form2.Edit1 Visible=1 Enabled=1 Caption=\"****\"\n"),
              std::string::npos);
    // An argon2-encoded hash starts with this prefix, so its absence shows that no stored hash was
    // printed.
    EXPECT_EQ(r.output.find("$argon2"), std::string::npos);
    EXPECT_NE(r.output.find("EnteredText=\"****\"\n"), std::string::npos);
    // Neither typed string may appear anywhere, even in part of another line.
    for (const char *secret : {"ЖЖЖ1", "593"})
        EXPECT_EQ(r.output.find(secret), std::string::npos) << secret;
}

TEST(ScriptRunner, AMalformedTrainerLineIsAScriptError)
{
    const struct
    {
        const char *line;
        const char *error;
    } cases[] = {
        {"malfunction feeder5 on", "unknown malfunction feeder5"},
        {"malfunction FEEDER1 on", "unknown malfunction FEEDER1"},
        {"malfunction feeder1",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"malfunction feeder1 yes",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"malfunction feeder1 on after",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"malfunction feeder1 on in 5",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"malfunction feeder1 on after -1", "after takes seconds, e.g. 0.5 or 30"},
        {"malfunction feeder1 on after 0.0001", "after takes seconds, e.g. 0.5 or 30"},
        {"malfunction", "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"malfunction list all",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"malfunction clear now",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"freeze 5", "freeze takes 0 argument(s)"},
        {"run now", "run takes 0 argument(s)"},
        {"speed 0", "speed takes a whole number from 1 to 100"},
        {"speed 101", "speed takes a whole number from 1 to 100"},
        {"speed 1.5", "speed takes a whole number from 1 to 100"},
        {"speed -3", "speed takes a whole number from 1 to 100"},
        {"speed", "speed takes 1 argument(s)"},
        {"jump", "jump takes 1 argument(s)"},
        {"jump 1m", "jump takes seconds, e.g. 0.5 or 30"},
        // A nine-digit jump would hold the panel for many minutes.
        {"jump 999999999",
         "jump takes at most 86400 seconds (a day) at once; a longer time is "
         "several lines"},
        {"jump 86400.001",
         "jump takes at most 86400 seconds (a day) at once; a longer time is "
         "several lines"},
        {"wait 86401",
         "wait takes at most 86400 seconds (a day) at once; a longer time is "
         "several lines"},
    };
    for (const auto &c : cases) {
        const SimRun r = runScript(std::string("start\nmalfunction bin1_full on\n") + c.line
                                   + "\nwait 0.5\nmalfunction list\nprint Now\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(r.output, std::string("error line 3: ") + c.error + "\n") << c.line;
    }
    // Well-formed, they are taken.
    const SimRun r = runScript("start\nmalfunction bin1_full on\nspeed 1\nspeed 100\n"
                               "malfunction feeder1 on after 0.001\nwait 0.5\nmalfunction list\n"
                               "jump 86400\nwait 86399.5\nprint Now\n");
    EXPECT_EQ(r.status, 0);
    // The delayed feeder1 is active after wait 0.5, and it is listed before bin1_full. Now is 0.5
    // + 86400 + 86399.5 = 172800.
    EXPECT_EQ(r.output, "malfunctions: feeder1 bin1_full\nNow=172800.000\n");
}

TEST(ScriptRunner, TrainerCommandsNeedARunningStationExceptSpeed)
{
    // Before start, each of these fails as a script error, while speed alone is accepted.
    for (const char *line : {"freeze", "run", "jump 1", "malfunction list", "malfunction clear",
                             "malfunction air on"}) {
        const SimRun r = runScript(std::string(line) + "\n");
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.output, "error line 1: the station is not running (use start)\n") << line;
    }
    EXPECT_EQ(runScript("speed 7\n").status, 0);
}

TEST(ScriptRunner, NowCountsStationTimeFromTheFirstStartAcrossRestarts)
{
    // Now is 0 before start and 0.25 after the wait. restart keeps 0.25, jump makes it 61.75, and
    // close keeps it. After the next start, freeze holds it through wait 10, and run with wait
    // 0.001 makes it 61.751, so only the last expect fails.
    const SimRun r = runScript("print Now\nstart\nwait 0.25\nprint Now\nrestart\nprint Now\n"
                               "jump 61.5\nclose\nprint Now\nstart\nfreeze\nwait 10\n"
                               "expect Now 61.750\nrun\nwait 0.001\nexpect Now 61.751\n"
                               "expect Now 61.75\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output,
              "Now=0.000\nNow=0.250\nNow=0.250\nNow=61.750\n"
              "expect failed line 17: Now expected 61.75, got 61.751\n");
}
