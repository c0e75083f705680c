#pragma once

#include "session/input.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

// A prepared lesson, as a training engineer writes it (docs/exercises.md): what the
// trainee is told, where the plant starts, what the trainer does and when, and how the
// trainee is judged. Times are milliseconds of plant time from the exercise's start.
struct Exercise
{
    // One comparison of a named value (`print`'s names) with a number or a quoted text.
    struct Comparison
    {
        std::string name;
        std::string op; // = != < > <= >=
        std::string value;
        bool text = false; // the value was quoted: compared as text, by = and != only
    };
    // What the trainer's schedule does: a trainer's input (malfunction, freeze, run, jump),
    // a hint shown to the trainee, or the power lost and back (a restart).
    struct Action
    {
        enum class Kind { input, hint, restart };
        Kind kind = Kind::input;
        Input input;
        std::string text; // the hint
    };
    // At a plant time, or the first moment all the comparisons hold, or the first moment
    // they hold from a plant time on.
    struct Step
    {
        int line = 0;
        std::optional<std::int64_t> atMs;
        std::vector<Comparison> when;
        std::string label; // what the expected responses name it by; may be empty
        Action action;
    };
    // What the trainee should do after the step labelled `after` (or the exercise's start,
    // "start"), within `withinMs` of the trainee's time: these inputs, in order or in any
    // order, or nothing on the panel at all.
    struct Response
    {
        int line = 0;
        std::string after;
        std::int64_t withinMs = 0;
        bool inOrder = true;
        std::vector<Input> inputs; // empty: nothing
        double cost = 0;
    };
    struct Forbidden
    {
        int line = 0;
        Input input;
        double cost = 0;
    };
    // A named value kept within [low, high]; an excursion warns, or freezes the plant and
    // ends the exercise.
    struct Watch
    {
        int line = 0;
        std::string name;
        double low = 0;
        double high = 0;
        bool freeze = false;
        double cost = 0;
    };

    std::string title;
    std::string objective;
    std::vector<std::string> briefing; // its paragraphs
    std::string filesDir; // beside the exercise: Vantor.ini, Recepts.edb
    std::string snapshot; // a snapshot beside the exercise, loaded at the start
    bool endsWithRun = false; // ends when the run finishes
    std::optional<std::int64_t> timeLimitMs;
    double passMark = 0;
    double hintCost = 0;
    std::vector<Step> steps;
    std::vector<Response> responses;
    std::vector<Forbidden> forbidden;
    std::vector<Watch> watches;
};

// The label of the exercise's start, which the expected responses may name.
inline constexpr const char *exerciseStart = "start";

// An exercise's text read, or the faults that keep it from starting, one per line at
// fault: "line 7: unknown value DoserBach".
struct ExerciseParse
{
    Exercise exercise;
    std::vector<std::string> errors;
};
ExerciseParse parseExercise(const std::string &text);

// Whether an input is the one an exercise line names: the same script line.
bool sameInput(const Input &a, const Input &b);

} // namespace vantor
