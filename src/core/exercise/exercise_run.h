#pragma once

#include "exercise.h"
#include "records/exercise_review.h"
#include "records/review.h"
#include "records/station_observer.h"

#include <functional>
#include <string>
#include <vector>

namespace vantor {

class Session;

// An exercise running on a session: it hears the session's event stream, does the
// trainer's schedule through the session's typed calls, watches the limits and knows when
// the exercise is over. What it tells the trainee (hints, limits) goes to `tell`.
class ExerciseRun : public StationObserver
{
public:
    ExerciseRun(Session &session, Exercise exercise, std::function<void(const std::string &)> tell);
    ~ExerciseRun() override;
    ExerciseRun(const ExerciseRun &) = delete;
    ExerciseRun &operator=(const ExerciseRun &) = delete;

    // Starts the session's station, in the snapshot when the exercise names one (already
    // among the session's snapshots), and the exercise's clock with it.
    void begin();
    // Does what is due at this moment: steps, limits, the end (the station switched off
    // ends it too).
    void check();
    // Lets `ms` of plant time pass on the virtual clock, checking between short steps; it
    // stops where the exercise ends.
    void pass(long long ms);
    // Lets the plant run on to the exercise's time limit, when it has one; else it ends
    // here, for `why`.
    void runOut(const std::string &why);
    bool over() const { return m_over; }

    const Exercise &exercise() const { return m_exercise; }
    const ExerciseLog &log() const { return m_log; }
    // The session's inputs since the start, with their session times.
    const std::vector<InputLine> &inputs() const { return m_inputs; }

    void attached(std::function<void(const std::string &)> errorBox) override;
    void stationStarted(std::int64_t stationMs) override;
    void observe(const ObservedState &state) override;
    void note(std::int64_t stationMs, const char *kind, const std::string &text) override;
    void input(std::int64_t stationMs, const Input &input) override;

private:
    bool due(const Exercise::Step &step) const;
    void act(std::size_t step);
    void watchLimits();
    void end(const std::string &why);
    std::int64_t traineeMs() const;

    Session &m_session;
    Exercise m_exercise;
    std::function<void(const std::string &)> m_tell;
    ExerciseLog m_log;
    std::vector<InputLine> m_inputs;
    std::vector<bool> m_done; // per step
    std::vector<bool> m_outside; // per watch
    // The time that passed while the plant was frozen: the schedule's clock counts it.
    long long m_frozenMs = 0;
    bool m_running = false;
    bool m_runFinished = false;
    bool m_restarting = false;
    bool m_begun = false;
    bool m_over = false;
};

} // namespace vantor
