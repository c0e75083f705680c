// An exercise file of any bytes: the parser names every fault with its line or says what
// is missing, never crashes, and what it accepts holds together.
#include "exercise/exercise.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <string>

using vantor::fuzz::check;
using vantor::fuzz::fail;
using vantor::fuzz::shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const vantor::ExerciseParse parsed = vantor::parseExercise(text);
    // Lines are newlines plus one, so "a\nb" has 2 and an empty text has 1.
    const auto lines = static_cast<long>(std::count(text.begin(), text.end(), '\n') + 1);
    for (const std::string &error : parsed.errors) {
        // These errors report a missing part rather than a line, so they name none.
        if (error.starts_with("the exercise has no "))
            continue;
        if (!error.starts_with("line "))
            fail("an error names no line: " + shown(error) + " of " + shown(text));
        const long line = std::strtol(error.c_str() + 5, nullptr, 10);
        check(line >= 1 && line <= lines, "an error names a line the text does not have");
    }
    // The exercise's own properties are checked only when the parser accepted it without errors.
    if (!parsed.errors.empty())
        return 0;
    const vantor::Exercise &e = parsed.exercise;
    check(!e.title.empty() && !e.objective.empty() && !e.briefing.empty(),
          "an exercise without its title, objective or briefing was accepted");
    // An accepted exercise must end either with its run or with a time limit.
    check(e.endsWithRun || e.timeLimitMs.has_value(), "an exercise without an end was accepted");
    check(e.passMark >= 0 && e.passMark <= 100, "a pass mark outside 0..100 was accepted");
    for (const vantor::Exercise::Response &r : e.responses) {
        // A response must follow either the exercise's start or the label of one of its steps.
        const bool known = r.after == vantor::exerciseStart
            || std::any_of(e.steps.begin(), e.steps.end(),
                           [&](const vantor::Exercise::Step &s) { return s.label == r.after; });
        check(known, "a response to no step was accepted");
        check(r.cost >= 0 && r.cost <= 100, "a response's cost outside 0..100 was accepted");
    }
    for (const vantor::Exercise::Watch &w : e.watches)
        check(w.low <= w.high, "a watch whose low limit is above its high one was accepted");
    return 0;
}
