#pragma once

#include "exercise_review.h"
#include "review.h"
#include "skipped_time.h"

#include <vector>

namespace vantor {

// An exercise's run judged from the session's inputs and the run's log; times against the
// trainee leave out what `skipped` says was jumped over. Its `passed` is left to the review,
// which holds the whole score against the pass mark.
ExerciseResult judgeExercise(const ExerciseJudging &judging, const std::vector<InputLine> &inputs,
                             const SkippedTime &skipped);
// What the run's faults take off the score.
double pointsOff(const ExerciseResult &result);

} // namespace vantor
