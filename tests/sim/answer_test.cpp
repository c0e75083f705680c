/*
 * Tests ScriptRunner::answer over a Station the test owns: each script line gets back one string,
 * "ok" with anything it prints, or "error: " and why. The fixture makes a fresh temporary
 * directory, starts a station there and builds a runner that borrows it. Teardown drops the runner
 * before the station and removes the directory last. The later tests check that close and the OFF
 * button end the station while the runner still points at it, and that attach with no station
 * listening fails and names the directory.
 */
#include "attach.h"
#include "script_runner.h"
#include "station.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

using namespace vantor;

namespace {

// A station started in its own directory, as the panel owns one, and a runner over it.
class Answers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vantor-answer-XXXXXX").string();
        // mkdtemp replaces the six X's inside pattern's own buffer and returns that buffer, so
        // pattern has to be writable and dir receives the created directory's name.
        dir = ::mkdtemp(pattern.data());
        station = std::make_unique<Station>(dir);
        station->start();
        // The runner holds the station by reference, so the station must outlive it.
        runner = std::make_unique<ScriptRunner>(*station);
    }
    void TearDown() override
    {
        // The runner goes first because it still refers to the station, and the directory goes
        // last because the station writes into it, as Vantor.ini does after close.
        runner.reset();
        station.reset();
        std::filesystem::remove_all(dir);
    }

    std::string dir;
    std::unique_ptr<Station> station;
    std::unique_ptr<ScriptRunner> runner;
};

} // namespace

TEST_F(Answers, OneLinePerCommandWithWhatItPrints)
{
    const struct
    {
        const char *line;
        const char *answer;
    } cases[] = {
        {"touch iSL2", "ok"},
        {"expect PageControl1.Page 1", "ok"},
        {"print PageControl1", "ok PageControl1 Visible=1 Enabled=1 Page=1"},
        {"print OvenSetPoints", "ok OvenSetPoints=50,60,70,80,90,100,110"},
        {"expect PageControl1.Page 2", "error: expect failed: PageControl1.Page expected 2, got 1"},
        {"wait 0.5", "ok"},
        {"wait 1,5", "error: wait takes seconds, e.g. 0.5 or 30"},
        {"", "ok"},
        {"# only a comment", "ok"},
        {"frobnicate", "error: unknown command frobnicate"},
        {"print Nothing", "error: unknown control or value Nothing"},
        {"type \"open", "error: unterminated text"},
        {"touch dxfCB12", "ok"},
        {"type \"59€3\"", "error: the keyboard has no key for \"€\""},
        {"expect EnteredText \"\"", "ok"},
        {"esc", "ok"},
        {"start", "error: the station is already running"},
        {"restart", "error: restart is not possible here: close the station and start it anew"},
    };
    // All cases run in order on one station, so later answers depend on earlier ones; for example,
    // page 1 holds because of touch iSL2.
    for (const auto &c : cases)
        EXPECT_EQ(runner->answer(c.line), c.answer) << c.line;
    // Only "wait 0.5" advances the clock, and the refused "wait 1,5" adds nothing, so 0 + 500 =
    // 500 ms.
    EXPECT_EQ(station->now(), 500);
}

// The borrowed station is the caller's: its close is the shutdown, and nothing after it
// runs; the station object itself stays with its owner.
TEST_F(Answers, CloseRunsTheShutdownOfTheBorrowedStation)
{
    EXPECT_EQ(runner->answer("close"), "ok");
    EXPECT_TRUE(station->ended());
    EXPECT_EQ(runner->running(), station.get());
    EXPECT_TRUE(std::filesystem::exists(dir + "/Vantor.ini"));
    EXPECT_EQ(runner->answer("touch iSL2"), "error: the station has ended");
    // start is still refused because the ended station stays the one the runner uses.
    EXPECT_EQ(runner->answer("start"), "error: the station is already running");
}

TEST_F(Answers, TheOFFButtonEndsTheStationWithoutLettingItGo)
{
    EXPECT_EQ(runner->answer("touch OFFButton"), "ok");
    EXPECT_TRUE(station->ended());
    EXPECT_EQ(runner->running(), station.get());
    EXPECT_EQ(runner->answer("print StartB"), "error: the station has ended");
}

TEST(Attach, WithoutAStationSaysSoNamingTheDirectory)
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / "vantor-attach-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    std::istringstream script("print StartB\n");
    std::ostringstream out;
    std::ostringstream err;
    // With no station listening, attach returns 2 and leaves out empty, and its message goes to
    // err.
    EXPECT_EQ(attach(dir, script, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(err.str().starts_with("vantor-sim: no station listens in " + dir + " ("))
        << err.str();
    std::filesystem::remove_all(dir);
}
