#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

struct Exercise;

// What happened in an exercise's run that the session's inputs do not show: when each
// step of the trainer's schedule was done, the hints given, the limits left, and how it
// ended. Times are session times.
struct ExerciseLog
{
    std::int64_t startMs = 0;
    struct StepDone
    {
        std::size_t step = 0; // in Exercise::steps
        std::int64_t ms = 0;
        // How many of the session's inputs came before it: one at the same moment that
        // brought it about is no response to it.
        std::size_t inputsBefore = 0;
    };
    struct Hint
    {
        std::string text;
        std::int64_t ms = 0;
    };
    struct Excursion
    {
        std::size_t watch = 0; // in Exercise::watches
        std::int64_t ms = 0;
        double value = 0;
    };
    std::vector<StepDone> steps;
    std::vector<Hint> hints;
    std::vector<Excursion> excursions;
    std::int64_t endMs = 0;
    std::string ended; // why: "the run finished", "the time is up" …
};

// An exercise's run as the review judges it, each figure with the points it took off.
struct ExerciseResult
{
    struct Response
    {
        int line = 0; // of the exercise file
        std::string after; // the step's label, or the start
        std::string expected; // the inputs as the exercise writes them, or "nothing"
        std::optional<std::int64_t> onsetMs; // none: the step was never done
        bool met = false;
        // The input that completed the response or, for "nothing", the one that broke it.
        std::optional<std::int64_t> doneMs;
        std::optional<std::int64_t> afterMs; // the trainee's time from the onset to it
        double pointsOff = 0;
    };
    struct Forbidden
    {
        std::string input;
        std::int64_t ms = 0;
        double pointsOff = 0;
    };
    struct Excursion
    {
        std::string what; // "OvenTemperature = 150, kept within 20..140"
        std::int64_t ms = 0;
        bool froze = false;
        double pointsOff = 0;
    };
    struct Hint
    {
        std::string text;
        std::int64_t ms = 0;
        double pointsOff = 0;
    };

    std::string title;
    std::vector<Response> responses;
    std::vector<Forbidden> forbidden;
    std::vector<Excursion> excursions;
    std::vector<Hint> hints;
    std::int64_t endMs = 0;
    std::string ended;
    double passMark = 0;
    bool passed = false; // the review's score against the pass mark
};

// An exercise and its run, for the review of the session that ran it.
struct ExerciseJudging
{
    const Exercise &exercise;
    const ExerciseLog &log;
};

} // namespace vantor
