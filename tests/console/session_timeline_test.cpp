#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/records.h"
#include "session/journal.h"
#include "session/session.h"
#include "session_timeline.h"
#include "station.h"
#include "temp_dir.h"

using namespace vantor;
using namespace vantor::console;

namespace {

// A recorded session with the timeline subscribed to it, as the console subscribes.
struct SessionTimelineTest : ::testing::Test
{
    void SetUp() override
    {
        session.setJournal(&journal);
        session.subscribe(&timeline);
        session.start();
    }

    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const TimelineEvent &e : timeline.events())
            out.push_back(std::to_string(e.sessionMs) + " " + kindName(e.kind) + " " + e.text);
        return out;
    }

    Station &station() { return *session.running(); }
    std::int64_t now() const { return session.now(); }
    void look() { timeline.observe(station(), now()); }

    test::TempDir dir;
    Journal journal{dir.file("journal")};
    Session session{dir.path()};
    SessionTimeline timeline{100, [this] { return session.running(); }, [this] { return now(); }};
};

TEST_F(SessionTimelineTest, InputsAndWhatFollowedInTimeOrder)
{
    look();
    session.wait(2000);
    session.apply(*Input::parseLine("malfunction bin3_empty on"));
    session.apply(*Input::parseLine("malfunction feeder1 on after 1"));
    session.wait(500);
    look();
    session.wait(1000);
    look();
    EXPECT_EQ(texts(),
              (std::vector<std::string>{
                  "0 input station started",
                  "2000 trainer malfunction bin3_empty on",
                  "2000 trainer malfunction feeder1 on scheduled at 3 s",
                  "2500 fault bin 3 empty",
                  "3000 trainer malfunction feeder1 on takes effect",
                  "3500 fault fault: bin 1 feeder",
              }));
}

TEST_F(SessionTimelineTest, GoingBackDropsWhatCameAfter)
{
    look();
    session.wait(5000);
    session.apply(*Input::parseLine("malfunction bin3_empty on"));
    session.wait(500);
    look();
    const auto epoch = timeline.epoch();
    timeline.observe(station(), 4000);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0 input station started"}));
    // A reader learns that events went away: a new epoch, with nothing added in it yet.
    EXPECT_NE(timeline.epoch(), epoch);
    EXPECT_EQ(timeline.added(), 0u);
}

TEST_F(SessionTimelineTest, KeepsTheNewestWhenFull)
{
    SessionTimeline small(
        2, [this] { return session.running(); }, [this] { return now(); });
    session.subscribe(&small);
    for (int i = 0; i < 4; ++i) {
        station().malfunction("mixer", i % 2 == 0);
        session.wait(500);
    }
    session.unsubscribe(&small);
    ASSERT_EQ(small.events().size(), 2u);
    EXPECT_EQ(small.events().back().text, "malfunction mixer off");
}

// Another history (a snapshot loaded): what was seen of the old one goes, and what the new
// station shows at that moment is where the story goes on from, not a change.
TEST_F(SessionTimelineTest, AnotherHistoryForgetsWhatWasSeen)
{
    station().malfunction("bin3_empty", true);
    session.wait(1000);
    look();
    ASSERT_EQ(texts().size(), 3u);
    timeline.beginAnotherHistory(station(), 9500);
    timeline.observe(station(), 9500);
    EXPECT_EQ(texts(), std::vector<std::string>{});
}

// What the operator touched, by the captions the panel shows; a password's keys without
// what they type, ВВОД without the password's hash.
TEST_F(SessionTimelineTest, InputsAreNamedAsThePanelShowsThem)
{
    for (const char *line : {"touch dxfColorButton8", "touch iSL2", "touch dxfCB12"})
        session.apply(*Input::parseLine(line));
    for (const char *key : {"Form2.Button5", "Form2.Button9", "Form2.Button3", "Form2.Button51"})
        station().touch(key);
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{"0 input station started", "0 input touch ВЫБРАТЬ",
                                  "0 input touch БАЗА РЕЦЕПТОВ", "0 input touch ДОСТУП",
                                  "0 input a key of a password", "0 input a key of a password",
                                  "0 input a key of a password", "0 input touch ВВОД (password)"}));
}

// Every trainer's action is on the timeline and in the event journal, in the same words; the
// actions on the session itself (speed, going back) are told as the session's, which the
// timeline shows and Journal.db leaves to the way they were taken on.
TEST_F(SessionTimelineTest, TrainerActionsAsTheEventJournalHasThem)
{
    struct Notes : StationObserver
    {
        void attached(std::function<void(const std::string &)>) override { }
        void stationStarted(std::int64_t) override { }
        void observe(const ObservedState &) override { }
        void note(std::int64_t, const char *kind, const std::string &text) override
        {
            const bool session = std::string(kind) == eventKind::session;
            if (std::string(kind) == eventKind::trainer || session)
                texts.push_back(session ? "session: " + text : text);
        }
        std::vector<std::string> texts;
    } journalled;
    session.subscribe(&journalled);
    for (const char *line : {"malfunction mixer on after 2", "malfunction mixer cancel",
                             "malfunction clear", "freeze", "run", "jump 60"})
        session.apply(*Input::parseLine(line));
    look();
    session.speed(10);
    session.backtrack(30000);
    session.unsubscribe(&journalled);
    const std::vector<std::string> expected{"malfunction mixer on scheduled at 2 s",
                                            "malfunction mixer cancelled",
                                            "all malfunctions off, none pending",
                                            "frozen",
                                            "running again",
                                            "jumped 60 s",
                                            "session: speed 10 times real time",
                                            "session: went back to 30 s"};
    EXPECT_EQ(journalled.texts, expected);
    // The timeline, looked at after going back, keeps what came before that moment and
    // shows where time was taken back.
    look();
    std::vector<std::string> shown;
    for (const TimelineEvent &e : timeline.events()) {
        if (e.kind == TimelineEvent::Kind::trainer)
            shown.push_back(e.text);
    }
    std::vector<std::string> kept(expected.begin(), expected.begin() + 5);
    kept.emplace_back("went back to 30 s");
    EXPECT_EQ(shown, kept);
}

} // namespace
