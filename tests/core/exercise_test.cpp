/*
 * Tests the exercise script in two stages. `parseExercise` reads lines into an Exercise (steps,
 * responses, forbidden inputs, watches, limits) and collects errors prefixed with the line they
 * refer to. `reviewSession`, given the journaled inputs and an ExerciseJudging of the exercise and
 * its log, scores the run. `parsed` puts a valid five-line head before each test's lines, which
 * moves their line numbers by `headLines`. `judge` turns (label, time) pairs into the log's steps
 * before reviewing.
 */
#include "exercise/exercise.h"
#include "records/review.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The lines every exercise needs; a test adds its own after them.
const std::string head = "title \"Т\"\n"
                         "objective \"О\"\n"
                         "briefing \"Б\"\n"
                         "end after 600\n"
                         "pass 70\n";
constexpr int headLines = 5;

ExerciseParse parsed(const std::string &lines)
{
    return parseExercise(head + lines);
}

} // namespace

TEST(ExerciseParserTest, AWholeExerciseReads)
{
    // A '#' starts a comment even when a colon follows, and also after a word on the same line.
    // "end finished" is accepted beside the head's "end after 600", since one ends on the run
    // finishing and the other is the time limit.
    const ExerciseParse p = parsed("# a comment: with a colon\n"
                                   "files plant # here too: none\n"
                                   "hint costs 5\n"
                                   "end finished\n"
                                   "at 30 as feeder: malfunction feeder1 on\n"
                                   "when DoserBatch = 2 and DoserStep >= 3 as mix: malfunction "
                                   "mixer on after 1.5\n"
                                   "when SelectedRecipe = \"БЕТОН\": hint \"Нажмите: СТОП\"\n"
                                   "at 90 when Paused = 1: restart\n"
                                   "respond feeder within 20 costs 30: touch StartB\n"
                                   "respond mix within 60 any order costs 10: touch StartB | "
                                   "type \"1\"\n"
                                   "respond start within 15 costs 10: nothing\n"
                                   "forbid costs 20: touch OFFButton\n"
                                   "watch OvenTemperature 20 140 freeze costs 25\n");
    ASSERT_THAT(p.errors, IsEmpty());
    const Exercise &e = p.exercise;
    EXPECT_EQ(e.filesDir, "plant");
    EXPECT_EQ(e.hintCost, 5);
    EXPECT_TRUE(e.endsWithRun);
    EXPECT_EQ(e.timeLimitMs, 600000);
    // There are four steps: two "at" lines and two "when" lines. "at 90 when Paused = 1" is one
    // step carrying both a time and a condition.
    ASSERT_EQ(e.steps.size(), 4U);
    EXPECT_EQ(e.steps[0].atMs, 30000);
    EXPECT_EQ(e.steps[0].label, "feeder");
    EXPECT_EQ(e.steps[0].action.input.format(), "malfunction feeder1 on");
    ASSERT_EQ(e.steps[1].when.size(), 2U);
    EXPECT_EQ(e.steps[1].when[1].op, ">=");
    EXPECT_EQ(e.steps[1].action.input.format(), "malfunction mixer on after 1.5");
    EXPECT_TRUE(e.steps[2].when[0].text);
    EXPECT_EQ(e.steps[2].when[0].value, "БЕТОН");
    EXPECT_EQ(e.steps[2].action.text, "Нажмите: СТОП");
    EXPECT_EQ(e.steps[3].action.kind, Exercise::Action::Kind::restart);
    EXPECT_EQ(e.steps[3].atMs, 90000);
    EXPECT_EQ(e.steps[3].when.size(), 1U);
    ASSERT_EQ(e.responses.size(), 3U);
    // "respond mix" is the tenth added line, 5 + 10 = 15. "any order" clears `inOrder`.
    EXPECT_EQ(e.responses[1].line, headLines + 10);
    EXPECT_FALSE(e.responses[1].inOrder);
    EXPECT_EQ(e.responses[1].inputs.size(), 2U);
    // "nothing" yields a response with no inputs.
    EXPECT_THAT(e.responses[2].inputs, IsEmpty());
    EXPECT_EQ(e.forbidden[0].input.format(), "touch OFFButton");
    EXPECT_TRUE(e.watches[0].freeze);
}

TEST(ExerciseParserTest, EachFaultIsNamedWithItsLineAndReason)
{
    struct Case
    {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases{
        {"bogus 1", "unknown line bogus"},
        {"title \"second\"", "a second title"},
        {"title plain", "title takes one text in double quotes"},
        {"files ../elsewhere", "files names a folder beside the exercise: ../elsewhere"},
        {"pass 120", "pass takes the points needed, 0 to 100"},
        {"pass many", "pass takes a number, not many"},
        {"end soon", "end takes finished (the run has ended) or after S"},
        {"end after 60", "a second time limit"},
        {"hint costs x", "hint costs takes a number, not x"},
        {"at 30 malfunction feeder1 on", "at needs a colon before what it does"},
        {"at 30 if Paused = 1: freeze",
         "at takes the seconds from the start: at 30 [when CONDITION] [as LABEL]: ACTION"},
        {"at 30 when Pause = 1: freeze", "unknown value Pause (the names print knows)"},
        {"at soon: freeze", "at takes seconds, e.g. 30 or 0.5, not soon"},
        {"at 30:", "nothing after the colon: a malfunction, freeze, run, jump, hint or restart"},
        {"at 30: malfunction feeder9 on", "unknown malfunction feeder9"},
        {"at 30: malfunction feeder1 sideways",
         "malfunction takes NAME on|off [after S], NAME cancel, list or clear"},
        {"at 30: touch StartB",
         "the trainer's schedule does a malfunction, freeze, run, jump, hint or restart, not "
         "touch"},
        {"at 30: hint plain", "hint takes one text in double quotes"},
        {"at 30 as start: freeze", "start is the exercise's start, no label"},
        {"when DoserBach = 2: freeze", "unknown value DoserBach (the names print knows)"},
        {"when DoserBatch ~ 2: freeze", "unknown comparison ~ (= != < > <= >=)"},
        {"when DoserBatch = two: freeze", "DoserBatch takes a number, not two"},
        {"when SelectedRecipe < \"A\": freeze", "a text is compared by = or != only"},
        {"when DoserBatch = 2 or DoserStep = 3: freeze", "conditions are joined by and, not or"},
        {"when DoserBatch = 2 and: freeze", "and is followed by another condition"},
        {"when DoserBatch: freeze", "when takes NAME OP VALUE [and …] [as LABEL]: ACTION"},
        {"respond start costs 5: nothing",
         "respond takes LABEL within S [in order|any order] costs N: INPUTS"},
        {"respond start within 10 costs 5: wait 3", "not an input of the trainee: wait"},
        {"respond start within 10 costs 5: malfunction air on",
         "not an input of the trainee: malfunction"},
        {"respond start within 10 costs 5: touch StartB | | touch iSL1",
         "an input is missing between the bars: touch StartB | touch iSL1"},
        {"respond start within 10 costs 500: nothing", "costs takes points from 0 to 100"},
        {"respond start within 10: nothing",
         "the line ends with costs N: the points a fault of it takes off"},
        {"respond start within 10 in order: nothing",
         "the line ends with costs N: the points a fault of it takes off"},
        {"respond nowhere within 10 costs 5: nothing", "no step is labelled nowhere"},
        {"forbid costs 5: touch A | touch B", "forbid names one input, one touch of the panel"},
        {"forbid costs 5: type \"12\"", "forbid names one input, one touch of the panel"},
        {"respond start within 10 costs 5: type \"%\"", "the keyboard has no key for \"%\""},
        {"watch OvenTemperature 140 20 warn costs 5", "the low limit is above the high one"},
        {"watch OvenTemperature 20 140 shout costs 5", "watch does warn or freeze, not shout"},
        {"watch Oven 20 140 warn costs 5", "unknown value Oven (the names print knows)"},
        {"title \"unterminated", "unterminated text"},
    };
    for (const Case &c : cases) {
        const ExerciseParse p = parsed(c.line + "\n");
        EXPECT_THAT(p.errors,
                    ElementsAre("line " + std::to_string(headLines + 1) + ": " + c.message))
            << c.line;
    }
}

TEST(ExerciseParserTest, EveryFaultIsNamedAndWhatIsMissingToo)
{
    const ExerciseParse p = parseExercise("# only faults\n"
                                          "at 10: hint \"one\"\n"
                                          "at ten: freeze\n"
                                          "respond x within 5 costs 1: nothing\n");
    EXPECT_THAT(p.errors,
                ElementsAre("line 3: at takes seconds, e.g. 30 or 0.5, not ten",
                            "the exercise has no title", "the exercise has no objective",
                            "the exercise has no briefing",
                            "the exercise has no end (end finished, end after S)",
                            "the exercise has no pass mark (pass N)",
                            "line 4: no step is labelled x"));
}

namespace {

// An exercise's run judged by the review: `steps` of the log by label and time.
struct Judged
{
    // The exercise as parsed, its log with steps filled in by `judge`, and the review of the run.
    Exercise exercise;
    ExerciseLog log;
    Review review;
};

Judged judge(const std::string &lines,
             const std::vector<std::pair<std::string, std::int64_t>> &steps,
             const std::vector<InputLine> &inputs, ExerciseLog log = {})
{
    Judged j{parsed(lines).exercise, std::move(log), {}};
    // Every step whose label matches gets a log entry at that time, holding the step's index.
    for (const auto &[label, ms] : steps) {
        for (std::size_t i = 0; i < j.exercise.steps.size(); ++i) {
            if (j.exercise.steps[i].label == label)
                j.log.steps.push_back({i, ms});
        }
    }
    // 600000 ms matches the head's "end after 600".
    j.log.endMs = 600000;
    const ExerciseJudging judging{j.exercise, j.log};
    j.review
        = reviewSession(inputs, {}, {}, {}, ReviewRules{}, j.log.endMs, Language::en, &judging);
    return j;
}

// Steps labelled feeder at 10 s and mixer at 100 s, and one labelled never. "never" stays out of
// the log unless a test lists it.
const std::string schedule = "at 10 as feeder: malfunction feeder1 on\n"
                             "at 100 as mixer: malfunction mixer on\n"
                             "when DoserBatch = 9 as never: freeze\n";

} // namespace

TEST(ExerciseScoreTest, ResponsesAreMetInTimeInTheirOrderEachInputOnce)
{
    // r[0]: StartB at 12 s and then iSL1 at 25 s, inside 10–30 s, so it is met 15 s after onset.
    // r[1] needs iSL1 first, and the only StartB after 25 s is at 110 s, too late. r[2], in any
    // order: iSL1 at 105 s and StartB at 110 s, so it is met. r[3] finds StartB at 110 s already
    // used. The malfunction line at 12 s is the trainer's and counts for nothing. The score is 100
    // - 10 - 15 = 75, which reaches the pass mark of 70.
    const Judged j = judge(schedule
                               + "respond feeder within 20 costs 10: touch StartB | touch iSL1\n"
                                 "respond feeder within 20 costs 10: touch iSL1 | touch StartB\n"
                                 "respond mixer within 20 any order costs 10: touch iSL1 | "
                                 "touch StartB\n"
                                 "respond mixer within 20 costs 15: touch StartB\n"
                                 "respond never within 5 costs 50: touch StartB\n",
                           {{"feeder", 10000}, {"mixer", 100000}},
                           {{0, "start"},
                            {12000, "touch StartB"},
                            {12000, "malfunction feeder1 off"},
                            {25000, "touch iSL1"},
                            {105000, "touch iSL1"},
                            {110000, "touch StartB"}});
    const auto &r = j.review.exercise->responses;
    ASSERT_EQ(r.size(), 5U);
    EXPECT_TRUE(r[0].met);
    EXPECT_EQ(r[0].doneMs, 25000);
    EXPECT_EQ(r[0].afterMs, 15000);
    // The same inputs in the other order do not meet it.
    EXPECT_FALSE(r[1].met);
    EXPECT_EQ(r[1].pointsOff, 10);
    EXPECT_TRUE(r[2].met);
    EXPECT_EQ(r[2].doneMs, 110000);
    // The touch that met the response above answers no second one.
    EXPECT_FALSE(r[3].met);
    EXPECT_EQ(r[3].pointsOff, 15);
    // A step never done asks for nothing and costs nothing.
    EXPECT_FALSE(r[4].onsetMs);
    EXPECT_EQ(r[4].pointsOff, 0);
    EXPECT_EQ(j.review.score, 75);
    EXPECT_TRUE(j.review.exercise->passed);
}

TEST(ExerciseScoreTest, TooLateIsMissedButTimeJumpedOverDoesNotCount)
{
    const std::string lines = schedule + "respond feeder within 20 costs 40: touch StartB\n";
    const std::vector<InputLine> late{{0, "start"}, {80000, "touch StartB"}};
    // StartB at 80 s comes 70 s after the onset at 10 s, beyond 20 s, so the response is missed.
    EXPECT_FALSE(judge(lines, {{"feeder", 10000}}, late).review.exercise->responses[0].met);
    // A jump of 60 s journaled where it ended (from 15 s to 75 s): 10 s of the trainee's.
    const std::vector<InputLine> jumped{{0, "start"}, {75000, "jump 60"}, {80000, "touch StartB"}};
    // 80000 - 10000 - 60000 = 10000 ms of the trainee's own time, so the response is met with
    // nothing off.
    const Judged j = judge(lines, {{"feeder", 10000}}, jumped);
    EXPECT_TRUE(j.review.exercise->responses[0].met);
    EXPECT_EQ(j.review.exercise->responses[0].afterMs, 10000);
    EXPECT_EQ(j.review.score, 100);
}

TEST(ExerciseScoreTest, NothingIsBrokenByAnyPanelInputButNotByTheTrainers)
{
    const std::string lines = schedule + "respond feeder within 30 costs 20: nothing\n";
    // "nothing" holds while no panel input comes within 30 s of the onset at 10 s. The trainer's
    // malfunction at 15 s does not count, and the touch at 41 s falls after 40 s.
    const Judged calm
        = judge(lines, {{"feeder", 10000}},
                {{0, "start"}, {15000, "malfunction feeder1 off"}, {41000, "touch StartB"}});
    EXPECT_TRUE(calm.review.exercise->responses[0].met);
    // A touch at 15 s breaks it: `doneMs` records that touch, and 20 points come off.
    const Judged hasty = judge(lines, {{"feeder", 10000}}, {{0, "start"}, {15000, "touch StartB"}});
    EXPECT_FALSE(hasty.review.exercise->responses[0].met);
    EXPECT_EQ(hasty.review.exercise->responses[0].doneMs, 15000);
    EXPECT_EQ(hasty.review.score, 80);
}

TEST(ExerciseScoreTest, ForbiddenLimitsAndHintsCostWhatTheExerciseSaysAgainstThePassMark)
{
    ExerciseLog log;
    log.hints = {{"Нажмите СТОП", 20000}, {"Ещё раз", 30000}};
    log.excursions = {{0, 40000, 151}};
    // The two OFFButton touches cost 12 each. One excursion costs 9, and its value 151 appears in
    // its description. Each of the two hints costs the "hint costs 7".
    const Judged j = judge(schedule
                               + "hint costs 7\n"
                                 "forbid costs 12: touch OFFButton\n"
                                 "watch OvenTemperature 20 140 warn costs 9\n",
                           {},
                           {{0, "start"},
                            {5000, "touch OFFButton"},
                            {6000, "touch StartB"},
                            {7000, "touch OFFButton"}},
                           log);
    const ExerciseResult &r = *j.review.exercise;
    ASSERT_EQ(r.forbidden.size(), 2U);
    EXPECT_EQ(r.forbidden[1].ms, 7000);
    EXPECT_EQ(r.forbidden[1].input, "touch OFFButton");
    ASSERT_EQ(r.excursions.size(), 1U);
    EXPECT_EQ(r.excursions[0].what, "OvenTemperature = 151, kept within 20..140");
    ASSERT_EQ(r.hints.size(), 2U);
    EXPECT_EQ(r.hints[0].pointsOff, 7);
    // 100 - 2 * 12 - 9 - 2 * 7 = 53, under the pass mark of 70.
    EXPECT_EQ(j.review.score, 53);
    EXPECT_FALSE(r.passed);
}

TEST(ExerciseScoreTest, InputsBeforeTheStartOrAfterTheEndAreNotJudged)
{
    ExerciseLog log;
    log.startMs = 50000;
    // The exercise starts at 50 s and ends at 600 s. OFFButton at 1 s and at 700 s fall outside
    // that window, and StartB at 52 s answers the "start" response 2 s in.
    const Judged j = judge(schedule
                               + "forbid costs 30: touch OFFButton\n"
                                 "respond start within 10 costs 30: touch StartB\n",
                           {},
                           {{0, "start"},
                            {1000, "touch OFFButton"},
                            {52000, "touch StartB"},
                            {700000, "touch OFFButton"}},
                           log);
    EXPECT_THAT(j.review.exercise->forbidden, IsEmpty());
    EXPECT_TRUE(j.review.exercise->responses[0].met);
    EXPECT_EQ(j.review.score, 100);
}

TEST(ExerciseScoreTest, TheInputThatBroughtAStepAboutIsNoResponseToIt)
{
    // The trainee pauses the run at 20 s; the step "stopped" follows at the same moment and
    // asks for the run to be continued: that pause is no answer to it, a later touch is.
    const Exercise exercise = parsed("when Paused = 1 as stopped: hint \"Продолжите\"\n"
                                     "respond stopped within 20 costs 30: touch StartB\n")
                                  .exercise;
    // Each call builds a fresh log with the "stopped" step at 20 s, so the two runs are judged
    // apart.
    const auto judged = [&](const std::vector<InputLine> &inputs) {
        ExerciseLog log;
        log.steps.push_back({0, 20000, 2});
        log.endMs = 100000;
        const ExerciseJudging judging{exercise, log};
        return reviewSession(inputs, {}, {}, {}, ReviewRules{}, log.endMs, Language::en, &judging);
    };
    // One StartB at 20 s is taken as what brought the step about, so the response is missed. A
    // second touch in the same millisecond meets it with `afterMs` 0. What tells the two apart is
    // their order among the inputs, not their time.
    EXPECT_FALSE(judged({{0, "start"}, {20000, "touch StartB"}}).exercise->responses[0].met);
    const Review later = judged({{0, "start"}, {20000, "touch StartB"}, {20000, "touch StartB"}});
    EXPECT_TRUE(later.exercise->responses[0].met);
    EXPECT_EQ(later.exercise->responses[0].afterMs, 0);
}
