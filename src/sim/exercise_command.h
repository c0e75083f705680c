#pragma once

#include "exercise/exercise.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace vantor {

class ScriptRunner;
struct Review;

// An exercise file read and checked, with the folder it lies in (its files are beside it).
struct LoadedExercise
{
    Exercise exercise;
    std::string path;
    std::string dir;
};
// Reads the exercise at `path`; its faults, each with its line, go to `err` and none is
// returned: nothing starts on a fault.
std::optional<LoadedExercise> loadExercise(const std::string &path, std::ostream &err);

// What the run of an exercise needs besides the runner: who is trained, and where the
// session's records are kept.
struct ExerciseRecords
{
    std::string trainee;
    std::string journalDb;
    std::string sessionId;
};

// Runs the exercise over the runner's session, `script` being the trainee's inputs on the
// virtual clock; prints the briefing, the hints and limits as they come and the result,
// and keeps the result in exercise.result in the working directory. Exit status: 0 passed,
// 1 failed, 2 the trainee's script has an error.
int runExercise(const LoadedExercise &loaded, const ExerciseRecords &records, ScriptRunner &runner,
                std::istream &script, std::ostream &out);

// The result as the trainee and the instructor read it.
std::string exerciseResultText(const Review &review, const std::string &trainee);

} // namespace vantor
