/*
 * Runs a scripted exercise on a session: begin starts the station, loads the exercise's snapshot
 * when it names one, subscribes this run as an observer and checks at once. Each check fires the
 * steps that are due, watches the limits and decides whether the exercise is over. pass drives the
 * virtual clock in steps of at most 100 ms with a check after each, and runOut keeps passing time
 * until the time limit ends the run. The observer callbacks feed it: observe spots a batch that
 * stops running, and input records each input with its session time for the trainee-time count.
 * Once end has run, m_over stops every later check and pass.
 */
#include "exercise_run.h"

#include "records/skipped_time.h"
#include "session/journal.h"
#include "session/named_values.h"
#include "session/session.h"
#include "station.h"

#include <algorithm>
#include <cstdlib>

namespace vantor {

namespace {

// The longest step of the virtual clock between two checks: a condition or a limit is
// seen within it.
constexpr long long checkStepMs = 100;

// Parses the whole text as one number: "12.5" gives 12.5, while "12.5 kg" and an empty text give
// none, because strtod must stop exactly at the end.
std::optional<double> numberOf(const std::string &text)
{
    const char *begin = text.c_str();
    char *end = nullptr;
    const double value = std::strtod(begin, &end);
    if (text.empty() || end != begin + text.size())
        return std::nullopt;
    return value;
}

// A named station value that is missing makes the comparison false, and so does a numeric
// comparison where either side fails to parse.
bool holds(const Station &station, const Exercise::Comparison &c)
{
    const auto value = namedValue(station, c.name);
    if (!value)
        return false;
    // Text compares only for equality: with op "=" it holds on equal texts, with any other op on
    // different ones.
    if (c.text)
        return (value->text == c.value) == (c.op == "=");
    const auto have = numberOf(value->text);
    const auto want = numberOf(c.value);
    if (!have || !want)
        return false;
    if (c.op == "=")
        return *have == *want;
    if (c.op == "!=")
        return *have != *want;
    if (c.op == "<")
        return *have < *want;
    if (c.op == ">")
        return *have > *want;
    if (c.op == "<=")
        return *have <= *want;
    // Any op not matched above is read as ">=".
    return *have >= *want;
}

} // namespace

// One done flag per step and one outside flag per watch, all false, so each flag shares its index
// with its step or watch.
ExerciseRun::ExerciseRun(Session &session, Exercise exercise,
                         std::function<void(const std::string &)> tell)
    : m_session(session)
    , m_exercise(std::move(exercise))
    , m_tell(std::move(tell))
    , m_done(m_exercise.steps.size(), false)
    , m_outside(m_exercise.watches.size(), false)
{
}

ExerciseRun::~ExerciseRun()
{
    // Takes this run off the session's observers, where begin put it.
    m_session.unsubscribe(this);
}

void ExerciseRun::begin()
{
    m_session.start();
    if (!m_exercise.snapshot.empty())
        m_session.loadSnapshot(m_exercise.snapshot);
    m_session.subscribe(this);
    // The exercise clock starts at the session time after the start and the snapshot load; due and
    // traineeMs count from it.
    m_log.startMs = m_session.now();
    m_begun = true;
    // This first check fires steps due at time zero or whose conditions already hold.
    check();
}

void ExerciseRun::check()
{
    if (!m_begun || m_over)
        return;
    // The trainee switched the station off: there is nothing more to do in it.
    if (!m_session.running()) {
        end("the station was switched off");
        return;
    }
    // Each undone step fires at most once per run, in script order; the loop stops as soon as the
    // run is over.
    for (std::size_t i = 0; i < m_exercise.steps.size() && !m_over; ++i) {
        if (!m_done[i] && due(m_exercise.steps[i]))
            act(i);
    }
    watchLimits();
    if (m_over)
        return;
    // A finished run wins over the time limit when both hold in the same check.
    if (m_exercise.endsWithRun && m_runFinished)
        end("the run finished");
    else if (m_exercise.timeLimitMs && traineeMs() >= *m_exercise.timeLimitMs)
        end("the time is up");
}

void ExerciseRun::pass(long long ms)
{
    while (ms > 0 && !m_over) {
        // With ms = 250 the plant advances 100, 100, then 50, with a check after each.
        const long long step = std::min(ms, checkStepMs);
        // Frozen, the plant's clock stands; the schedule's goes on, or a `run` after a
        // `freeze` would never come.
        if (m_session.station().frozen())
            m_frozenMs += step;
        m_session.station().advance(step);
        ms -= step;
        check();
    }
}

void ExerciseRun::runOut(const std::string &why)
{
    // Frozen, the plant's time would never reach the limit.
    if (m_exercise.timeLimitMs && m_session.running() && !m_session.station().frozen()) {
        // Repeats until a check ends the run, recomputing the remaining trainee time on each
        // round.
        while (!m_over)
            pass(*m_exercise.timeLimitMs - traineeMs());
    }
    // end keeps the first reason, so `why` counts only when nothing ended the run before.
    end(why);
}

bool ExerciseRun::due(const Exercise::Step &step) const
{
    // Step time counts from the exercise start plus frozen time: with startMs 1000, now 6000 and
    // 2000 ms frozen, a step at 7000 is due.
    if (step.atMs && m_session.now() - m_log.startMs + m_frozenMs < *step.atMs)
        return false;
    // A station that is not running makes no step due; a step with no time and no conditions is
    // due at once, since all_of of nothing is true.
    const Station *station = m_session.running();
    return station
        && std::all_of(step.when.begin(), step.when.end(),
                       [&](const Exercise::Comparison &c) { return holds(*station, c); });
}

void ExerciseRun::act(std::size_t step)
{
    m_done[step] = true;
    const Exercise::Action &a = m_exercise.steps[step].action;
    // The time is read before the action, so the log and the hint show when the step fired.
    const std::int64_t ms = m_session.now();
    // The step's own inputs (a malfunction, a restart's close and start) come after it.
    const std::size_t inputsBefore = m_inputs.size();
    switch (a.kind) {
    case Exercise::Action::Kind::hint:
        m_log.hints.push_back({a.text, ms});
        m_tell("hint at " + scriptSeconds(ms) + ": " + a.text);
        break;
    case Exercise::Action::Kind::restart:
        // The power goes and comes back: the run the station was making is not finished.
        m_restarting = true;
        m_session.restart();
        m_restarting = false;
        m_running = false;
        break;
    case Exercise::Action::Kind::input:
        m_session.apply(a.input);
        break;
    }
    // Storing how many inputs came before the step lets the step's own inputs be told apart from
    // the earlier ones.
    m_log.steps.push_back({step, ms, inputsBefore});
}

void ExerciseRun::watchLimits()
{
    // Limits are watched only on a running station; a value that is missing or not a number is
    // skipped and keeps its outside flag.
    const Station *station = m_session.running();
    if (!station)
        return;
    for (std::size_t i = 0; i < m_exercise.watches.size() && !m_over; ++i) {
        const Exercise::Watch &w = m_exercise.watches[i];
        const auto value = namedValue(*station, w.name);
        const auto number = value ? numberOf(value->text) : std::nullopt;
        if (!number)
            continue;
        // Inclusive range: a value equal to low or high is inside.
        const bool outside = *number < w.low || *number > w.high;
        // Only the crossing to outside is logged and told; a value that stays outside is quiet
        // until it comes back in and leaves again.
        if (outside && !m_outside[i]) {
            const std::int64_t ms = m_session.now();
            m_log.excursions.push_back({i, ms, *number});
            m_tell("limit at " + scriptSeconds(ms) + ": " + w.name + " = " + value->text
                   + (w.freeze ? ", the plant is frozen" : ""));
            if (w.freeze) {
                // The freeze goes to the session as an Input, like any other, and then the run
                // ends.
                m_session.apply(Input(Input::Kind::freeze));
                end("frozen on a limit");
            }
        }
        m_outside[i] = outside;
    }
}

void ExerciseRun::end(const std::string &why)
{
    // Only the first call counts: its time and reason stay.
    if (m_over)
        return;
    m_over = true;
    m_log.endMs = m_session.now();
    m_log.ended = why;
}

std::int64_t ExerciseRun::traineeMs() const
{
    // Trainee time from the exercise start to now, as SkippedTime computes it from the recorded
    // inputs.
    return SkippedTime(m_inputs).traineeMs(m_log.startMs, m_session.now());
}

void ExerciseRun::attached(std::function<void(const std::string &)> errorBox)
{
    static_cast<void>(errorBox);
}

void ExerciseRun::stationStarted(std::int64_t stationMs)
{
    static_cast<void>(stationMs);
    // After a fresh station start no batch counts as running, so the next stopped state does not
    // count as a finished run.
    m_running = false;
}

void ExerciseRun::observe(const ObservedState &state)
{
    if (m_restarting)
        return;
    // A finished run is the falling edge: running in the last state seen and not in this one.
    if (m_running && !state.batch.Running)
        m_runFinished = true;
    m_running = state.batch.Running;
}

void ExerciseRun::note(std::int64_t stationMs, const char *kind, const std::string &text)
{
    static_cast<void>(stationMs);
    static_cast<void>(kind);
    static_cast<void>(text);
}

void ExerciseRun::input(std::int64_t stationMs, const Input &input)
{
    // A jump is told where it ends, as the journal keeps it: SkippedTime reads it so.
    m_inputs.push_back({m_session.sessionMs(stationMs), input.format()});
}

} // namespace vantor
