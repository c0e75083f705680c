#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/journal.h"
#include "session_timeline.h"
#include "station.h"
#include "temp_dir.h"

using namespace vantor;
using namespace vantor::console;

namespace {

// A station journalling into a real file, and the timeline reading it as it grows.
struct SessionTimelineTest : ::testing::Test
{
    void SetUp() override
    {
        station.setJournal(&journal);
        station.start();
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const TimelineEvent &e : timeline.events())
            out.push_back(std::to_string(e.sessionMs) + " " + kindName(e.kind) + " " + e.text);
        return out;
    }

    void look()
    {
        timeline.observe(station, journal.sessionTime(station.now()));
        timeline.readJournal();
    }

    test::TempDir dir;
    Journal journal{dir.file("journal")};
    Station station{dir.path()};
    SessionTimeline timeline{dir.file("journal"), 100};
};

TEST_F(SessionTimelineTest, InputsAndWhatFollowedInTimeOrder)
{
    look();
    station.advance(2000);
    station.malfunction("bin3_empty", true);
    station.malfunction("feeder1", true, 1000);
    station.advance(500);
    look();
    station.advance(1000);
    look();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{
                  "0 input start",
                  "2000 malfunction malfunction bin3_empty on",
                  "2000 malfunction malfunction feeder1 on after 1",
                  "2500 fault bin 3 empty",
                  "3500 fault fault word 260",
              }));
}

TEST_F(SessionTimelineTest, GoingBackDropsWhatCameAfter)
{
    look();
    station.advance(5000);
    station.malfunction("bin3_empty", true);
    station.advance(500);
    look();
    const auto version = timeline.version();
    timeline.observe(station, 4000);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 input start"}));
    EXPECT_NE(timeline.version(), version);
}

TEST_F(SessionTimelineTest, KeepsTheNewestWhenFull)
{
    SessionTimeline small(dir.file("journal"), 2);
    for (int i = 0; i < 4; ++i) {
        station.malfunction("mixer", i % 2 == 0);
        station.advance(500);
    }
    small.readJournal();
    ASSERT_EQ(small.events().size(), 2u);
    EXPECT_EQ(small.events().back().text, "malfunction mixer off");
}

// A journal written anew and renamed over the old one (a snapshot loaded) is read from its
// start, even when it is longer than what was read of the old one: its inputs alone show,
// none of them cut.
TEST_F(SessionTimelineTest, AJournalWrittenAnewIsReadFromItsStart)
{
    station.advance(1000);
    station.touch("iSL2");
    look();
    dir.write("journal.new", "0 start\n2000 touch iSL3\n4000 touch iSL4\n6000 touch iSL5\n");
    std::filesystem::rename(dir.file("journal.new"), dir.file("journal"));
    timeline.readJournal();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"0 input start", "2000 input touch iSL3",
                                        "4000 input touch iSL4", "6000 input touch iSL5"}));
}

// Another history (a snapshot loaded): what was seen of the old one goes, and what the new
// station shows at that moment is where the story goes on from, not a change.
TEST_F(SessionTimelineTest, AnotherHistoryForgetsWhatWasSeen)
{
    station.malfunction("bin3_empty", true);
    station.advance(1000);
    look();
    ASSERT_EQ(texts().size(), 3u);
    dir.write("journal.new", "0 start\n9000 touch iSL2\n");
    std::filesystem::rename(dir.file("journal.new"), dir.file("journal"));

    timeline.beginAnotherHistory(station, 9500);
    timeline.observe(station, 9500);
    timeline.readJournal();
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 input start", "9000 input touch iSL2"}));
}

// The keys of a password show as the journal keeps them, a new password without its hash.
TEST_F(SessionTimelineTest, APasswordShowsNeitherItsKeysNorItsHash)
{
    station.touch("iSL2");
    station.touch("dxfCB12");
    for (const char *key : {"Form2.Button5", "Form2.Button9", "Form2.Button3", "Form2.Button51"})
        station.touch(key);
    station.advance(1000);
    station.touch("dxfCB12");
    for (const char *key : {"Form2.Button1", "Form2.Button51"})
        station.touch(key);
    look();
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{"0 input start", "0 input touch iSL2", "0 input touch dxfCB12",
                                  "0 input secret key", "0 input secret key", "0 input secret key",
                                  "0 input secret enter opened", "1000 input touch dxfCB12",
                                  "1000 input secret key", "1000 input secret enter stored"}));
}

} // namespace
