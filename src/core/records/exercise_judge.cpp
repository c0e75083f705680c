/*
 * Scores an exercise run from the session's logged inputs and the exercise log. judgeExercise
 * keeps the operator's own inputs between the log's start and end and hands them to Responses,
 * which matches each expected response against them. It then adds a penalty entry for every
 * forbidden input, every logged excursion of a watched value and every hint shown. Responses
 * judges in order of onset and marks the inputs it consumes as used, so an input that met an
 * earlier response cannot meet a later one. pointsOff sums the costs of all four lists.
 */
#include "exercise_judge.h"

#include "exercise/exercise.h"
#include "session/event_words.h"

#include <algorithm>
#include <sstream>

namespace vantor {

namespace {

// An operator's input on the panel, at its session time.
struct Done
{
    std::int64_t ms = 0;
    Input input;
    std::size_t index = 0; // among the session's inputs
};

// Trainer inputs and the start, close and mark kinds are left out, so they neither answer a
// response nor count as forbidden.
bool operatorInput(const Input &input)
{
    using Kind = Input::Kind;
    return !trainerInput(input) && input.kind != Kind::start && input.kind != Kind::close
        && input.kind != Kind::mark;
}

// Both bounds are inclusive. index keeps the input's position among all the session's inputs, not
// in this filtered list, because it is compared with a step's count of earlier inputs.
std::vector<Done> operatorInputs(const std::vector<InputLine> &inputs, std::int64_t fromMs,
                                 std::int64_t toMs)
{
    std::vector<Done> list;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const auto input = parsedInput(inputs[i].line);
        if (input && operatorInput(*input) && inputs[i].ms >= fromMs && inputs[i].ms <= toMs)
            list.push_back({inputs[i].ms, *input, i});
    }
    return list;
}

// Joins with " | " when order matters and ", " when it does not: two inputs A and B read "A | B"
// in order and "A, B" otherwise.
std::string expectedWords(const Exercise::Response &r)
{
    if (r.inputs.empty())
        return "nothing";
    std::string words;
    for (const Input &input : r.inputs)
        words += (words.empty() ? "" : r.inOrder ? " | " : ", ") + input.format();
    return words;
}

std::string number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Judges the responses in the order of their onsets; an input answers one response only.
class Responses
{
public:
    Responses(const ExerciseJudging &judging, std::vector<Done> done, const SkippedTime &skipped)
        : m_judging(judging)
        , m_done(std::move(done))
        , m_used(m_done.size(), false)
        , m_skipped(skipped)
    {
    }

    std::vector<ExerciseResult::Response> judge()
    {
        std::vector<ExerciseResult::Response> list;
        std::vector<std::optional<ExerciseLog::StepDone>> onsets;
        for (const Exercise::Response &r : m_judging.exercise.responses) {
            onsets.push_back(onset(r.after));
            std::optional<std::int64_t> ms;
            if (onsets.back())
                ms = onsets.back()->ms;
            list.push_back({r.line, r.after, expectedWords(r), ms, false, {}, {}, 0});
        }
        std::vector<std::size_t> order(list.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // stable_sort keeps the exercise's order among equal onsets. A response whose onset never
        // came sorts as 0, but it is not judged and keeps the values set when it was listed.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return list[a].onsetMs.value_or(0) < list[b].onsetMs.value_or(0);
        });
        for (const std::size_t i : order) {
            if (onsets[i])
                judgeOne(m_judging.exercise.responses[i], *onsets[i], list[i]);
        }
        return list;
    }

private:
    std::optional<ExerciseLog::StepDone> onset(const std::string &label) const
    {
        const ExerciseLog &log = m_judging.log;
        // The exercise start is an onset of its own, at the log's start time.
        if (label == exerciseStart)
            return ExerciseLog::StepDone{0, log.startMs, 0};
        // The first logged step with a matching label wins; at() throws if a logged step index
        // lies outside the exercise's steps.
        for (const ExerciseLog::StepDone &s : log.steps) {
            if (m_judging.exercise.steps.at(s.step).label == label)
                return s;
        }
        return std::nullopt;
    }

    // An input counts only if it came after the onset both in input order and in time, and within
    // withinMs as measured by traineeMs, not by raw session time.
    bool inTime(const ExerciseLog::StepDone &onset, std::int64_t withinMs, std::size_t i) const
    {
        return m_done[i].index >= onset.inputsBefore && m_done[i].ms >= onset.ms
            && m_skipped.traineeMs(onset.ms, m_done[i].ms) <= withinMs;
    }

    void judgeOne(const Exercise::Response &r, const ExerciseLog::StepDone &from,
                  ExerciseResult::Response &out)
    {
        std::optional<std::size_t> last;
        // With nothing expected, met holds only when no input at all, used or not, falls in the
        // window; the first one found is reported as the breaking input.
        if (r.inputs.empty()) {
            // Nothing asked: the first input in the time breaks it.
            for (std::size_t i = 0; i < m_done.size() && !last; ++i) {
                if (inTime(from, r.withinMs, i))
                    last = i;
            }
            out.met = !last;
        } else {
            // The keyboard's inputs are looked for as the touches of their keys.
            std::vector<Input> touches;
            for (const Input &written : r.inputs) {
                for (Input &touch : panelTouches(written))
                    touches.push_back(std::move(touch));
            }
            std::vector<std::size_t> taken;
            std::size_t next = 0; // in order: where the search goes on
            for (const Input &wanted : touches) {
                std::optional<std::size_t> found;
                // In order, each search starts just after the previous match; otherwise it starts
                // from the beginning, and taken stops one input from matching two touches.
                // Example: wanted A then B in order, inputs B(0), A(1), B(2): A is found at 1,
                // then B at 2.
                for (std::size_t i = r.inOrder ? next : 0; i < m_done.size() && !found; ++i) {
                    if (!m_used[i] && inTime(from, r.withinMs, i)
                        && std::find(taken.begin(), taken.end(), i) == taken.end()
                        && sameInput(m_done[i].input, wanted))
                        found = i;
                }
                // The match is greedy: the first fitting input is taken with no backtracking, and
                // one missing touch ends the search unmet.
                if (!found)
                    break;
                taken.push_back(*found);
                next = *found + 1;
            }
            out.met = taken.size() == touches.size();
            // Inputs are marked used only when the whole response is met, so a partial match
            // leaves them free for later responses.
            if (out.met) {
                for (const std::size_t i : taken)
                    m_used[i] = true;
                // The latest of the matched inputs times the response; when order does not matter,
                // it need not be the last one taken.
                last = *std::max_element(taken.begin(), taken.end());
            }
        }
        if (last) {
            out.doneMs = m_done[*last].ms;
            out.afterMs = m_skipped.traineeMs(from.ms, *out.doneMs);
        }
        // An unmet response costs its full cost; there is no partial credit.
        out.pointsOff = out.met ? 0 : r.cost;
    }

    const ExerciseJudging &m_judging;
    std::vector<Done> m_done;
    std::vector<bool> m_used;
    const SkippedTime &m_skipped;
};

} // namespace

ExerciseResult judgeExercise(const ExerciseJudging &judging, const std::vector<InputLine> &inputs,
                             const SkippedTime &skipped)
{
    const Exercise &ex = judging.exercise;
    const ExerciseLog &log = judging.log;
    ExerciseResult result;
    result.title = ex.title;
    result.passMark = ex.passMark;
    result.endMs = log.endMs;
    result.ended = log.ended;
    const std::vector<Done> done = operatorInputs(inputs, log.startMs, log.endMs);
    result.responses = Responses(judging, done, skipped).judge();
    // Every forbidden entry that matches an input is charged, even for an input that also met a
    // response, and one input matched by two entries is charged twice.
    for (const Done &d : done) {
        for (const Exercise::Forbidden &f : ex.forbidden) {
            if (sameInput(d.input, f.input))
                result.forbidden.push_back({d.input.format(), d.ms, f.cost});
        }
    }
    for (const ExerciseLog::Excursion &e : log.excursions) {
        // at() throws if the log names a watch the exercise does not have.
        const Exercise::Watch &w = ex.watches.at(e.watch);
        result.excursions.push_back({w.name + " = " + number(e.value) + ", kept within "
                                         + number(w.low) + ".." + number(w.high),
                                     e.ms, w.freeze, w.cost});
    }
    for (const ExerciseLog::Hint &h : log.hints)
        result.hints.push_back({h.text, h.ms, ex.hintCost});
    return result;
}

// Adds up each entry's pointsOff as judging set it, across all four lists, with no cap.
double pointsOff(const ExerciseResult &result)
{
    double off = 0;
    for (const auto &r : result.responses)
        off += r.pointsOff;
    for (const auto &f : result.forbidden)
        off += f.pointsOff;
    for (const auto &e : result.excursions)
        off += e.pointsOff;
    for (const auto &h : result.hints)
        off += h.pointsOff;
    return off;
}

} // namespace vantor
