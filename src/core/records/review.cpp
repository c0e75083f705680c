/*
 * Scores one session: malfunctions and their answers, pauses, batches and rule breaches become a
 * Review whose score starts at 100. reviewSession builds the reactions and pauses first, because
 * the deadline and pause rules read them. It then judges each rule into a Breach, whose count
 * times the rule's weight comes off the score, and optionally an exercise, before clamping at 0.
 * One SkippedTime, built from the inputs, turns every measured span into trainee time. Answers
 * lets each panel input answer one event, but reactions and each deadline rule use their own
 * Answers, so one input can answer in several of them.
 */
#include "review.h"

#include "../session/input.h"
#include "../session/journal.h"
#include "exercise_judge.h"
#include "expected_response.h"
#include "lang/language.h"
#include "skipped_time.h"

#include <algorithm>
#include <sstream>

namespace vantor {

namespace {

// Uses the stream's default formatting, so 12.5 prints as "12.5" and 100.0 as "100".
std::string shortNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The "at N s" prefix that starts each breach detail, in the review's language.
std::string at(std::int64_t ms, Language lang)
{
    return withArgs(translated(lang, "Review", VANTOR_TR("Review", "at %1 s")),
                    {scriptSeconds(ms)});
}

// Hands out the panel inputs as answers, each once: events asked in time order each take
// the first input at or after them that no earlier one took.
class Answers
{
public:
    // Keeps a reference to `inputs`, so that vector must outlive the Answers; every input starts
    // untaken.
    explicit Answers(const std::vector<InputLine> &inputs)
        : m_inputs(inputs)
        , m_taken(inputs.size(), false)
    {
    }
    // Marks the chosen input so no later take returns it; gives nullptr when no free panel input
    // remains at or after `fromMs`.
    const InputLine *take(std::int64_t fromMs)
    {
        const std::size_t i = next(fromMs);
        if (i == m_inputs.size())
            return nullptr;
        m_taken[i] = true;
        return &m_inputs[i];
    }
    // The input that `take` would hand out, left to be taken.
    const InputLine *peek(std::int64_t fromMs) const
    {
        const std::size_t i = next(fromMs);
        return i == m_inputs.size() ? nullptr : &m_inputs[i];
    }

private:
    // Scans from the start on every call, in the vector's order, and skips taken inputs, earlier
    // ones and any line that is not a panel input; returns size() when none is left.
    std::size_t next(std::int64_t fromMs) const
    {
        std::size_t i = 0;
        while (i < m_inputs.size()
               && (m_taken[i] || m_inputs[i].ms < fromMs || !panelInput(m_inputs[i].line)))
            ++i;
        return i;
    }

    const std::vector<InputLine> &m_inputs;
    std::vector<bool> m_taken;
};

// Makes one Reaction per malfunction_on event, in event order, with what expectedResponse says it
// needs; the answers are filled in afterwards in two passes.
std::vector<Review::Reaction> reactions(const std::vector<InputLine> &inputs,
                                        const std::vector<EventRecord> &events,
                                        const SkippedTime &skipped)
{
    std::vector<Review::Reaction> list;
    for (const EventRecord &e : events) {
        if (e.kind != eventKind::malfunctionOn)
            continue;
        const ExpectedResponse expected = expectedResponse(e.text);
        list.push_back({e.text, e.plantMs, expected.needed, expected.what, std::nullopt, {}});
    }
    const auto answer = [&](Review::Reaction &r, const InputLine *input) {
        if (input) {
            // The delay is trainee time from the onset to the input, so a jump in between does not
            // count against the trainee; with no input, afterMs stays empty.
            r.afterMs = skipped.traineeMs(r.onsetMs, input->ms);
            // A key of a password shows as such, without the hash a new one carries.
            r.input = input->line.starts_with("secret ")
                ? input->line.substr(0, input->line.find(' ', 7))
                : input->line;
        }
    };
    Answers answers(inputs);
    // Malfunctions that need a response claim inputs first, in onset order, so the shown-only ones
    // below cannot take an input away from them.
    for (Review::Reaction &r : list) {
        if (r.needed)
            answer(r, answers.take(r.onsetMs));
    }
    // What followed a malfunction that asks for nothing is shown, unless it answered
    // another; it is never scored.
    for (Review::Reaction &r : list) {
        // peek claims nothing, so two malfunctions that need nothing can both show the same
        // following input.
        if (!r.needed)
            answer(r, answers.peek(r.onsetMs));
    }
    return list;
}

// A pause lasts from a pause or fault stop until the run continues or ends.
std::vector<Review::Pause> pauses(const std::vector<EventRecord> &events, std::int64_t endMs)
{
    // Only one pause is open at a time: a pause or fault stop while one is open is ignored, as is
    // a continued or run_ended with none open. Paused at 10000 and continued at 25000 gives a
    // length of 15000.
    std::vector<Review::Pause> list;
    std::optional<Review::Pause> open;
    for (const EventRecord &e : events) {
        if (!open && (e.kind == eventKind::paused || e.kind == eventKind::faultStop)) {
            open = Review::Pause{e.plantMs, 0, e.kind == eventKind::paused ? "paused" : e.text,
                                 true};
        } else if (open && (e.kind == eventKind::continued || e.kind == eventKind::runEnded)) {
            open->lengthMs = e.plantMs - open->startMs;
            list.push_back(*open);
            open.reset();
        }
    }
    // Still open when the session ended: its length runs to `endMs`, is never negative, and it is
    // marked as not ended.
    if (open) {
        open->lengthMs = std::max<std::int64_t>(0, endMs - open->startMs);
        open->ended = false;
        list.push_back(*open);
    }
    return list;
}

// Counts excursions, not samples: a breach is counted where a sample is out of range and the one
// before it was not.
void judgeLimit(const std::vector<Trend> &trends, Language lang, Review::Breach &b)
{
    const auto trend = std::find_if(trends.begin(), trends.end(),
                                    [&](const Trend &t) { return t.name == b.rule.name; });
    // No trend of that name: the detail says so, but the count stays 0 and no points come off.
    if (trend == trends.end()) {
        b.details.push_back(withArgs(
            translated(lang, "Review", VANTOR_TR("Review", "no samples of %1")), {b.rule.name}));
        return;
    }
    // Starts as inside, so a first sample already out counts. With the range 40..120, samples 50,
    // 130, 140, 100, 125 give two breaches, at 130 and at 125.
    bool outside = false;
    for (const auto &[ms, value] : trend->points) {
        const bool out = value < b.rule.low || value > b.rule.high;
        if (out && !outside) {
            ++b.count;
            b.details.push_back(at(ms, lang) + ": " + b.rule.name + " = " + shortNumber(value));
        }
        outside = out;
    }
}

std::string deadlineDetail(std::int64_t ms, const std::string &what,
                           const std::optional<std::int64_t> &afterMs, Language lang)
{
    // Reads as "at X s: what, answered after Y s", or "never answered" when no input came.
    return at(ms, lang) + ": " + what + ", "
        + (afterMs
               ? withArgs(translated(lang, "Review", VANTOR_TR("Review", "answered after %1 s")),
                          {scriptSeconds(*afterMs)})
               : translated(lang, "Review", VANTOR_TR("Review", "never answered")));
}

void judgeDeadline(const std::vector<InputLine> &inputs, const std::vector<EventRecord> &events,
                   const Review &review, const SkippedTime &skipped, Language lang,
                   Review::Breach &b)
{
    // The allowed delay in milliseconds, truncated: 30 s gives 30000. Only a delay above it, or no
    // answer at all, is a breach.
    const auto limit = static_cast<std::int64_t>(b.rule.seconds * 1000);
    const auto judge = [&](std::int64_t ms, const std::string &what,
                           const std::optional<std::int64_t> &afterMs) {
        if (!afterMs || *afterMs > limit) {
            ++b.count;
            b.details.push_back(deadlineDetail(ms, what, afterMs, lang));
        }
    };
    // Malfunctions by what each asks for: one that needs no response is never late.
    if (b.rule.name == eventKind::malfunctionOn) {
        for (const Review::Reaction &r : review.reactions) {
            if (r.needed)
                judge(r.onsetMs, b.rule.name + " " + r.malfunction, r.afterMs);
        }
        return;
    }
    // Other kinds get their own Answers: each event of the rule's kind, in event order, takes the
    // next free panel input at or after it.
    Answers answers(inputs);
    for (const EventRecord &e : events) {
        if (e.kind != b.rule.name)
            continue;
        std::optional<std::int64_t> afterMs;
        if (const InputLine *input = answers.take(e.plantMs))
            afterMs = skipped.traineeMs(e.plantMs, input->ms);
        judge(e.plantMs, e.kind + " " + e.text, afterMs);
    }
}

} // namespace

// Lines that do not parse as an input are never panel inputs; of the parsed ones, only the six
// kinds listed count.
bool panelInput(const std::string &line)
{
    using Kind = Input::Kind;
    const auto input = parsedInput(line);
    if (!input)
        return false;
    for (const Kind kind :
         {Kind::touch, Kind::up, Kind::down, Kind::row, Kind::secretKey, Kind::secretEnter}) {
        if (input->kind == kind)
            return true;
    }
    return false;
}

Review reviewSession(const std::vector<InputLine> &inputs, const std::vector<EventRecord> &events,
                     const std::vector<BatchRecord> &batches, const std::vector<Trend> &trends,
                     const ReviewRules &rules, std::int64_t endMs, Language lang,
                     const ExerciseJudging *exercise)
{
    // Built once from the inputs and shared by every measurement below, so all of them leave out
    // the same skipped spans.
    const SkippedTime skipped(inputs);
    Review review;
    // Filled before the rule loop, since the deadline rule for malfunctions reads the reactions
    // and the pause rule reads the pauses.
    review.reactions = reactions(inputs, events, skipped);
    review.pauses = pauses(events, endMs);
    review.batches = batches;
    review.problems = rules.problems;
    for (const ReviewRule &rule : rules.rules) {
        Review::Breach b{rule, 0, 0, {}};
        switch (rule.type) {
        case ReviewRule::Type::limit:
            judgeLimit(trends, lang, b);
            break;
        case ReviewRule::Type::deadline:
            judgeDeadline(inputs, events, review, skipped, lang, b);
            break;
        case ReviewRule::Type::pause:
            for (const Review::Pause &p : review.pauses) {
                // The pause's length in trainee time; the breach needs more than the limit, so a
                // pause of exactly 300 s against 300 passes.
                const std::int64_t ms = skipped.traineeMs(p.startMs, p.startMs + p.lengthMs);
                if (static_cast<double>(ms) > rule.seconds * 1000) {
                    ++b.count;
                    b.details.push_back(
                        at(p.startMs, lang) + ": "
                        + withArgs(translated(lang, "Review", VANTOR_TR("Review", "%1 s")),
                                   {scriptSeconds(ms)}));
                }
            }
            break;
        case ReviewRule::Type::cycle:
            for (const BatchRecord &batch : batches) {
                const std::int64_t ms
                    = skipped.traineeMs(batch.startMs, batch.startMs + batch.cycleMs);
                // Batches without an ideal time are skipped. With an ideal of 100000 ms and 25
                // percent, a cycle counts only above 125000 trainee ms.
                if (batch.idealMs > 0
                    && static_cast<double>(ms)
                        > static_cast<double>(batch.idealMs) * (1 + rule.percent / 100)) {
                    ++b.count;
                    b.details.push_back(withArgs(
                        translated(lang, "Review",
                                   VANTOR_TR("Review", "run %1 batch %2: %3 s against %4 s")),
                        {std::to_string(batch.run), std::to_string(batch.batch), scriptSeconds(ms),
                         scriptSeconds(batch.idealMs)}));
                }
            }
            break;
        }
        // Three breaches of a rule with weight 5 take 15 points off. Every rule gets a Breach
        // entry, even one with a count of 0.
        b.pointsOff = b.count * rule.weight;
        review.score -= b.pointsOff;
        review.breaches.push_back(std::move(b));
    }
    if (exercise) {
        review.exercise = judgeExercise(*exercise, inputs, skipped);
        // The exercise's points come off before the clamp, so the score compared with the pass
        // mark never falls below 0.
        review.score -= pointsOff(*review.exercise);
    }
    review.score = std::max(0.0, review.score);
    if (review.exercise)
        review.exercise->passed = review.score >= review.exercise->passMark;
    return review;
}

} // namespace vantor
