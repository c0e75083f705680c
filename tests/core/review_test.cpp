/*
 * Checks the review of a training session. reviewSession takes the panel's input lines, the
 * journalled events, batch records, value trends, parsed rules, the session's end time and a
 * language. It returns reactions, pauses, breaches and a score. A reaction pairs a malfunction
 * with the first panel input after it came on, passing over the trainer's own lines and any time a
 * jump skipped. Each breach takes its rule's weight off 100. parseReviewRules turns rule text into
 * rules plus one problem per bad line, and expectedResponse says whether a malfunction needs a
 * panel answer.
 */
#include "plant/malfunctions.h"
#include "records/expected_response.h"
#include "records/review.h"

#include <gmock/gmock.h>

#include <set>

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Builds an event in session "s" with the wall reading "w"; the tests vary only its plant time,
// kind and text.
EventRecord event(std::int64_t ms, const char *kind, const std::string &text = {})
{
    return {"s", ms, "w", kind, text};
}

// Parses the text as if read from a file named review.rules, with only OvenTemperature and
// CurrentWeight known as values, so a limit on any other name is a problem.
ReviewRules rules(const std::string &text)
{
    return parseReviewRules(text, "review.rules", {"OvenTemperature", "CurrentWeight"});
}

} // namespace

TEST(ReviewTest, AMalfunctionsReactionIsTheFirstPanelInputAfterItCameOn)
{
    // The trainer's own lines (a malfunction, a freeze) are no reaction; the delayed
    // malfunction counts from when it came on, not from when it was asked for.
    const std::vector<InputLine> inputs{
        {0, "start"},
        {1000, "touch iSL2"},
        {5000, "malfunction bin3_empty on after 10"},
        {15000, "freeze"},
        {16000, "run"},
        {23500, "touch Button1"},
        {40000, "malfunction mixer on"},
        {60000, "close"},
    };
    const std::vector<EventRecord> events{
        event(15000, eventKind::malfunctionOn, "bin3_empty"),
        event(40000, eventKind::malfunctionOn, "mixer"),
    };
    const Review r = reviewSession(inputs, events, {}, {}, {}, 60000, Language::en);
    ASSERT_EQ(r.reactions.size(), 2u);
    EXPECT_EQ(r.reactions[0].malfunction, "bin3_empty");
    EXPECT_EQ(r.reactions[0].onsetMs, 15000);
    // 23500 - 15000: the touch at 23.5 s answers the onset at 15 s, past the freeze and run lines.
    EXPECT_EQ(r.reactions[0].afterMs, 8500);
    EXPECT_EQ(r.reactions[0].input, "touch Button1");
    EXPECT_EQ(r.reactions[1].afterMs, std::nullopt) << "nothing was touched after it";
    EXPECT_EQ(r.score, 100) << "no rules, nothing off";
}

TEST(ReviewTest, OneInputAnswersOneMalfunctionAndOnlyOneThatAsksForIt)
{
    // An empty bin asks for nothing; the mixer and the feeder each need a touch of their
    // own, and the bin is shown with what no other malfunction took.
    const std::vector<InputLine> inputs{
        {25000, "touch StartB"},
        {50000, "touch StartB"},
        {90000, "touch iSL2"},
    };
    const std::vector<EventRecord> events{
        event(10000, eventKind::malfunctionOn, "bin3_empty"),
        event(20000, eventKind::malfunctionOn, "mixer"),
        event(21000, eventKind::malfunctionOn, "feeder1"),
        event(22000, eventKind::faultStop, "mixer motor; bin 1 feeder"),
        event(23000, eventKind::faultStop, "bin 1 feeder"),
    };
    // The touch at 25 s answers the mixer (5 s), the one at 50 s feeder1 (29 s, over 20) and the
    // one at 90 s the bin. Fault stops are answered by inputs too: the one at 22 s by the touch at
    // 25 s, the one at 23 s only at 50 s, 27 s. That makes one breach per rule.
    const Review r = reviewSession(inputs, events, {}, {},
                                   rules("deadline malfunction_on 20 weight 10\n"
                                         "deadline fault_stop 20 weight 5\n"),
                                   100000, Language::en);
    ASSERT_EQ(r.reactions.size(), 3u);
    EXPECT_FALSE(r.reactions[0].needed);
    EXPECT_THAT(r.reactions[0].expected, HasSubstr("the doser waits"));
    EXPECT_EQ(r.reactions[0].input, "touch iSL2");
    EXPECT_EQ(r.reactions[0].afterMs, 80000) << "shown, never scored";
    EXPECT_EQ(r.reactions[1].input, "touch StartB");
    EXPECT_EQ(r.reactions[1].afterMs, 5000);
    EXPECT_EQ(r.reactions[2].afterMs, 29000) << "the touch at 25 s answered the mixer";
    ASSERT_EQ(r.breaches.size(), 2u);
    EXPECT_THAT(r.breaches[0].details,
                ElementsAre("at 21 s: malfunction_on feeder1, answered after 29 s"));
    EXPECT_THAT(r.breaches[1].details,
                ElementsAre("at 23 s: fault_stop bin 1 feeder, answered after 27 s"));
    EXPECT_EQ(r.score, 100 - 10 - 5);
}

TEST(ReviewTest, TimeAJumpSkippedIsNotTheTrainees)
{
    // A jump is journaled where it ended: "70000 jump 60" skipped from 10 s to 70 s.
    struct Case
    {
        const char *what;
        std::vector<InputLine> inputs;
        std::int64_t onsetMs;
        std::int64_t afterMs;
    };
    // The skipped time is taken out. With the onset at 10 s, 70001 - 70000 gives 1. An onset at 20
    // s inside the jump counts from 70 s, giving 2000. Jumps over 0–5 s and 15.5–20 s, only the
    // second after the onset, give 30000 - 10000 - 4500 = 15500. A freeze and run at the same 12 s
    // cost nothing, giving 4000.
    const Case cases[] = {
        {"a jump after the onset", {{70000, "jump 60"}, {70001, "touch StartB"}}, 10000, 1},
        {"the onset within the jump", {{70000, "jump 60"}, {72000, "touch StartB"}}, 20000, 2000},
        {"two jumps, one before the onset",
         {{5000, "jump 5"}, {20000, "jump 4.5"}, {30000, "touch StartB"}},
         10000,
         15500},
        {"frozen time is no plant time: the clock stood at 12 s",
         {{12000, "freeze"}, {12000, "run"}, {14000, "touch StartB"}},
         10000,
         4000},
    };
    for (const Case &c : cases) {
        const Review r
            = reviewSession(c.inputs, {event(c.onsetMs, eventKind::malfunctionOn, "air")}, {}, {},
                            {}, 100000, Language::en);
        ASSERT_EQ(r.reactions.size(), 1u) << c.what;
        EXPECT_EQ(r.reactions[0].afterMs, c.afterMs) << c.what;
    }

    // Nor does it count in a deadline, a pause or a batch's cycle.
    const std::vector<InputLine> inputs{{1000, "touch StartB"},
                                        {10000, "malfunction mixer on"},
                                        {70000, "jump 60"},
                                        {70500, "touch StartB"}};
    // The mixer at 10 s and the fault stop at 11 s fall inside the jump and count from 70 s. The
    // touch at 70.5 s answers both in 500 ms, and the pause from the stop to the continue at 70.5
    // s is 500 ms too.
    const std::vector<EventRecord> events{
        event(10000, eventKind::malfunctionOn, "mixer"),
        event(11000, eventKind::faultStop, "mixer motor"),
        event(70500, eventKind::continued),
    };
    BatchRecord batch;
    batch.startMs = 2000;
    // The batch runs from 2 s to 125 s and holds the whole 60 s jump. That leaves 63 s, within 25%
    // of the 64 s ideal, though the full 123 s is not.
    batch.cycleMs = 64000 + 59000;
    batch.idealMs = 64000;
    const Review r = reviewSession(inputs, events, {batch}, {},
                                   rules("deadline malfunction_on 30 weight 10\n"
                                         "deadline fault_stop 30 weight 10\n"
                                         "pause 30 weight 10\n"
                                         "cycle 25 weight 10\n"),
                                   80000, Language::en);
    // Every rule gets a Breach entry, here each with a count of zero.
    for (const Review::Breach &b : r.breaches)
        EXPECT_EQ(b.count, 0) << b.rule.text;
    EXPECT_EQ(r.score, 100);
}

// A key of a password is the operator's too; the report names it without the new
// password's hash that its line carries.
TEST(ReviewTest, AKeyOfAPasswordIsAReactionShownWithoutItsHash)
{
    // The secret lines are panel inputs: "secret enter" at 4 s answers the mixer from 2 s, and
    // "secret key" at 7 s answers air from 6 s. The report drops everything after "secret enter".
    const std::vector<InputLine> inputs{
        {0, "start"},
        {2000, "malfunction mixer on"},
        {4000, "secret enter stored $argon2id$v=19$m=8192,t=2,p=1$c2FsdA$aGFzaA"},
        {6000, "malfunction air on"},
        {7000, "secret key"},
    };
    const std::vector<EventRecord> events{
        event(2000, eventKind::malfunctionOn, "mixer"),
        event(6000, eventKind::malfunctionOn, "air"),
    };
    const Review r = reviewSession(inputs, events, {}, {}, {}, 8000, Language::en);
    ASSERT_EQ(r.reactions.size(), 2u);
    EXPECT_EQ(r.reactions[0].afterMs, 2000);
    EXPECT_EQ(r.reactions[0].input, "secret enter");
    EXPECT_EQ(r.reactions[1].afterMs, 1000);
    EXPECT_EQ(r.reactions[1].input, "secret key");
}

TEST(ReviewTest, PausesLastUntilTheRunContinuesOrEndsOrTheSessionDoes)
{
    const std::vector<EventRecord> events{
        event(1000, eventKind::runStarted), event(5000, eventKind::paused),
        event(9000, eventKind::continued),  event(20000, eventKind::faultStop, "air"),
        event(26000, eventKind::runEnded),  event(30000, eventKind::runStarted),
        event(31000, eventKind::paused),
    };
    const Review r = reviewSession({}, events, {}, {}, {}, 40000, Language::en);
    // The first pause runs from the pause at 5 s to the continue at 9 s. The air fault stop at 20
    // s holds until the run ends at 26 s, with the stop's text as cause. The pause at 31 s is
    // still open when the session ends at 40 s.
    ASSERT_EQ(r.pauses.size(), 3u);
    EXPECT_EQ(r.pauses[0].lengthMs, 4000);
    EXPECT_EQ(r.pauses[0].cause, "paused");
    EXPECT_EQ(r.pauses[1].lengthMs, 6000);
    EXPECT_EQ(r.pauses[1].cause, "air");
    EXPECT_EQ(r.pauses[2].lengthMs, 9000);
    EXPECT_FALSE(r.pauses[2].ended);
}

TEST(ReviewTest, EachBrokenRuleTakesItsWeightPerBreach)
{
    const std::vector<InputLine> inputs{{12000, "touch StartB"}, {50000, "touch StartB"}};
    const std::vector<EventRecord> events{
        event(10000, eventKind::faultStop, "air"), // answered after 2 s
        event(20000, eventKind::faultStop, "mixer motor"), // after 30 s: too late
        event(45000, eventKind::continued),
    };
    BatchRecord quick;
    quick.cycleMs = 30000;
    quick.idealMs = 25000;
    BatchRecord slow = quick;
    slow.cycleMs = 40000;
    const Trend oven{"OvenTemperature",
                     {{0, 85}, {1000, 130}, {2000, 131}, {3000, 90}, {4000, 30}}};
    // The air stop is answered in 2 s and the mixer motor stop in 30 s, so one deadline breach.
    // The 30 s cycle is 20% over its 25 s ideal and the 40 s one 60%. The readings 130 and 131
    // form one excursion and 30 another. The pause lasts 35 s. The score is 100 - 7 - 4 - 6 - 1.5
    // = 81.5.
    const Review r = reviewSession(inputs, events, {quick, slow}, {oven},
                                   rules("deadline fault_stop 10 weight 7\n"
                                         "cycle 50 weight 4\n"
                                         "limit OvenTemperature 40 120 weight 3\n"
                                         "pause 20 weight 1.5\n"),
                                   60000, Language::en);
    // Breaches come in the order of the rules' lines.
    ASSERT_EQ(r.breaches.size(), 4u);
    EXPECT_EQ(r.breaches[0].count, 1);
    EXPECT_THAT(r.breaches[0].details[0], HasSubstr("answered after 30 s"));
    EXPECT_EQ(r.breaches[1].count, 1) << "40 s is over 25 s by more than half; 30 s is not";
    EXPECT_EQ(r.breaches[2].count, 2) << "two excursions, however long";
    EXPECT_EQ(r.breaches[3].count, 1) << "the pause from 10 s runs on to 45 s";
    EXPECT_EQ(r.score, 100 - 7 - 4 - 2 * 3 - 1.5);
}

TEST(ReviewTest, TheScoreStopsAtZero)
{
    // Twenty unanswered bin_empty events from 0 to 19 s, each more than 5 s before the 30 s end:
    // 200 points off, cut to 0.
    std::vector<EventRecord> events(20);
    for (std::size_t i = 0; i < events.size(); ++i)
        events[i] = event(static_cast<std::int64_t>(i) * 1000, eventKind::binEmpty, "bin 1 empty");
    const Review r = reviewSession({}, events, {}, {}, rules("deadline bin_empty 5 weight 10"),
                                   30000, Language::en);
    EXPECT_EQ(r.breaches[0].count, 20);
    EXPECT_EQ(r.score, 0);
}

TEST(ReviewRulesTest, EachLineIsARuleOrAMessageNamingIt)
{
    struct Case
    {
        const char *line;
        const char *problem; // empty: a rule
    };
    const Case cases[] = {
        {"deadline malfunction_on 30 weight 10", ""},
        {"  limit OvenTemperature 40 120 weight 2.5   # hot", ""},
        {"pause 300 weight 5", ""},
        {"cycle 50 weight 5", ""},
        {"deadline malfunction_on 30 weight",
         "it should read: deadline EVENT_KIND SECONDS weight POINTS"},
        {"deadline malfunction_on 30 points 10", "it should read: deadline"},
        {"deadline lunch 30 weight 10", "no event kind is named \"lunch\""},
        {"limit Temperature 40 120 weight 1", "no value is named \"Temperature\""},
        {"limit OvenTemperature 120 40 weight 1", "LOW is above HIGH"},
        {"limit OvenTemperature hot 40 weight 1", "\"hot\" is not a number"},
        {"pause 5min weight 1", "\"5min\" is not a number"},
        {"pause 300 weight -5", "a weight cannot be negative"},
        {"cycle -10 weight 5", "cannot be negative"},
        {"score 100", "unknown rule \"score\""},
    };
    for (const Case &c : cases) {
        const ReviewRules parsed = rules(std::string("# a comment\n\n") + c.line + "\n");
        if (*c.problem == '\0') {
            EXPECT_EQ(parsed.rules.size(), 1u) << c.line;
            EXPECT_THAT(parsed.problems, ElementsAre()) << c.line;
            continue;
        }
        EXPECT_TRUE(parsed.rules.empty()) << c.line;
        ASSERT_EQ(parsed.problems.size(), 1u) << c.line;
        EXPECT_THAT(parsed.problems[0], HasSubstr("review.rules line 3: "));
        EXPECT_THAT(parsed.problems[0], HasSubstr(c.problem));
        EXPECT_THAT(parsed.problems[0], HasSubstr(c.line));
    }
}

TEST(ReviewRulesTest, ALineThatIsNoRuleLeavesTheOthersInForce)
{
    // CRLF endings are accepted. A kept rule has its 1-based line number and its text without the
    // carriage return, and the cycle rule's number becomes its percent.
    const ReviewRules parsed = rules("pause 60 weight 1\r\nnonsense\r\ncycle 20 weight 2\r\n");
    ASSERT_EQ(parsed.rules.size(), 2u);
    EXPECT_EQ(parsed.rules[1].line, 3);
    EXPECT_EQ(parsed.rules[1].text, "cycle 20 weight 2");
    EXPECT_EQ(parsed.rules[1].percent, 20);
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_THAT(parsed.problems[0], HasSubstr("line 2"));
}

TEST(ExpectedResponseTest, EveryMalfunctionHasOneAndOnlyThePlantsOwnWaitsAskForNone)
{
    // The malfunction names whose expected response asks for no panel input.
    const std::set<std::string> none{"prefeeder1", "prefeeder2", "conveyor",   "bin1_empty",
                                     "bin2_empty", "bin3_empty", "bin4_empty", "bin1_full",
                                     "bin2_full",  "packer_full"};
    for (const std::string_view name : Malfunctions::names) {
        const ExpectedResponse response = expectedResponse(std::string(name));
        EXPECT_EQ(response.needed, !none.count(std::string(name))) << name;
        // The test takes this text as what a name without an entry gets, so every name in
        // Malfunctions::names must have its own.
        EXPECT_NE(std::string(response.what), "an answer on the panel")
            << name << " is not in the table";
    }
}

TEST(ReviewRulesTest, TheDefaultRulesAreRules)
{
    // The built-in rule text must parse without problems into four rules.
    const ReviewRules parsed = rules(defaultReviewRules());
    EXPECT_THAT(parsed.problems, ElementsAre());
    EXPECT_EQ(parsed.rules.size(), 4u);
}
