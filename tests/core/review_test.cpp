#include "records/review.h"

#include <gmock/gmock.h>

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

EventRecord event(std::int64_t ms, const char *kind, const std::string &text = {})
{
    return {"s", ms, "w", kind, text};
}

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
    const Review r = reviewSession(inputs, events, {}, {}, {}, 60000);
    ASSERT_EQ(r.reactions.size(), 2u);
    EXPECT_EQ(r.reactions[0].malfunction, "bin3_empty");
    EXPECT_EQ(r.reactions[0].onsetMs, 15000);
    EXPECT_EQ(r.reactions[0].afterMs, 8500);
    EXPECT_EQ(r.reactions[0].input, "touch Button1");
    EXPECT_EQ(r.reactions[1].afterMs, std::nullopt) << "nothing was touched after it";
    EXPECT_EQ(r.score, 100) << "no rules, nothing off";
}

// A key of a password is the operator's too; the report names it without the new
// password's hash that its line carries.
TEST(ReviewTest, AKeyOfAPasswordIsAReactionShownWithoutItsHash)
{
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
    const Review r = reviewSession(inputs, events, {}, {}, {}, 8000);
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
    const Review r = reviewSession({}, events, {}, {}, {}, 40000);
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
    const Review r = reviewSession(inputs, events, {quick, slow}, {oven},
                                   rules("deadline fault_stop 10 weight 7\n"
                                         "cycle 50 weight 4\n"
                                         "limit OvenTemperature 40 120 weight 3\n"
                                         "pause 20 weight 1.5\n"),
                                   60000);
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
    std::vector<EventRecord> events(20);
    for (std::size_t i = 0; i < events.size(); ++i)
        events[i] = event(static_cast<std::int64_t>(i) * 1000, eventKind::binEmpty, "bin 1 empty");
    const Review r
        = reviewSession({}, events, {}, {}, rules("deadline bin_empty 5 weight 10"), 30000);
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
    const ReviewRules parsed = rules("pause 60 weight 1\r\nnonsense\r\ncycle 20 weight 2\r\n");
    ASSERT_EQ(parsed.rules.size(), 2u);
    EXPECT_EQ(parsed.rules[1].line, 3);
    EXPECT_EQ(parsed.rules[1].text, "cycle 20 weight 2");
    EXPECT_EQ(parsed.rules[1].percent, 20);
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_THAT(parsed.problems[0], HasSubstr("line 2"));
}

TEST(ReviewRulesTest, TheDefaultRulesAreRules)
{
    const ReviewRules parsed = rules(defaultReviewRules());
    EXPECT_THAT(parsed.problems, ElementsAre());
    EXPECT_EQ(parsed.rules.size(), 4u);
}
