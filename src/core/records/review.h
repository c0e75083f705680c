#pragma once

#include "exercise_review.h"
#include "lang/language.h"
#include "records.h"
#include "review_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantor {

// A line of the session journal: an input at its session time ("touch StartB").
struct InputLine
{
    std::int64_t ms = 0;
    std::string line;
};

// A named value sampled over the session (plant time, value).
struct Trend
{
    std::string name;
    std::vector<std::pair<std::int64_t, double>> points;
};

// The trainee's review of one session.
struct Review
{
    // A malfunction, what it asked of the operator and what was done. Where a response is
    // needed, the input is the first one on the panel after the onset that answers no
    // earlier malfunction; where none is, it is the next input, shown and not scored.
    struct Reaction
    {
        std::string malfunction;
        std::int64_t onsetMs = 0;
        bool needed = true;
        std::string expected;
        std::optional<std::int64_t> afterMs; // the trainee's time; none: no input followed
        std::string input; // the input, as its script line
    };
    struct Pause
    {
        std::int64_t startMs = 0;
        std::int64_t lengthMs = 0;
        std::string cause; // "paused" or the fault stop's faults
        bool ended = true; // false: still paused when the session ended
    };
    struct Breach
    {
        ReviewRule rule;
        int count = 0;
        double pointsOff = 0;
        std::vector<std::string> details; // when and what, one per breach
    };

    std::vector<Reaction> reactions;
    std::vector<Pause> pauses;
    std::vector<BatchRecord> batches;
    std::vector<Breach> breaches; // one per rule, broken or not
    double score = 100;
    std::vector<std::string> problems; // the rules file's
    // The session ran an exercise: what it expected, and whether the score passes.
    std::optional<ExerciseResult> exercise;
};

// Reviews a session from its journal of inputs, its records and its sampled values,
// up to `endMs` of session time, its details in `lang`. Times against the trainee leave out what a
// jump skipped. With an exercise, its responses, forbidden actions, limits and hints are judged
// too, and the score is held against its pass mark.
Review reviewSession(const std::vector<InputLine> &inputs, const std::vector<EventRecord> &events,
                     const std::vector<BatchRecord> &batches, const std::vector<Trend> &trends,
                     const ReviewRules &rules, std::int64_t endMs, Language lang,
                     const ExerciseJudging *exercise = nullptr);

// A touch, a rocker's click, a row of a grid or a key of a password: what the operator does
// on the panel, as opposed to the trainer's lines.
bool panelInput(const std::string &scriptLine);

} // namespace vantor
