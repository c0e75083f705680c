/*
 * Copies an exercise's starting files and snapshot into a fresh working directory before its
 * station runs. It checks first and copies last: it refuses a directory that already holds either
 * starting file, then checks that the named files folder and snapshot folder exist beside the
 * exercise, so a missing source is reported before anything is written. An empty filesDir or
 * snapshot name skips that part.
 */
#include "exercise_files.h"

#include "exercise.h"

#include <array>
#include <filesystem>

namespace vantor {

namespace fs = std::filesystem;

namespace {

// The same two names are both the files whose presence refuses the directory and the files copied
// in.
constexpr std::array<const char *, 2> startingFiles = {"Vantor.ini", "Recepts.edb"};

} // namespace

std::string layExerciseFiles(const std::string &exerciseDir, const Exercise &exercise,
                             const std::string &workDir)
{
    const fs::path work(workDir);
    for (const char *file : startingFiles) {
        // Stops at the first one found, before any check of the exercise's own folders.
        if (fs::exists(work / file))
            return workDir + " holds " + file
                + " already: an exercise starts from its own files, in a directory of its own";
    }
    const fs::path from = fs::path(exerciseDir) / exercise.filesDir;
    const fs::path snapshot = fs::path(exerciseDir) / "snapshots" / exercise.snapshot;
    if (!exercise.filesDir.empty() && !fs::is_directory(from))
        return "the exercise's files " + from.string() + " are not there";
    if (!exercise.snapshot.empty() && !fs::is_directory(snapshot))
        return "the exercise's snapshot " + snapshot.string() + " is not there";
    std::error_code error;
    if (!exercise.filesDir.empty()) {
        for (const char *file : startingFiles) {
            // A starting file missing from the exercise's folder is skipped, not a fault; the
            // exists checks above mean no target file is in the way.
            if (fs::exists(from / file) && !fs::copy_file(from / file, work / file, error))
                return "cannot copy " + (from / file).string() + ": " + error.message();
        }
    }
    if (!exercise.snapshot.empty()) {
        const fs::path target = work / "snapshots" / exercise.snapshot;
        // Creates workDir/snapshots first; the recursive copy then reproduces the snapshot under
        // its own name, e.g. snapshot "s1" becomes workDir/snapshots/s1.
        fs::create_directories(target.parent_path(), error);
        if (!error)
            fs::copy(snapshot, target, fs::copy_options::recursive, error);
        // `error` may come from either the directory creation or the copy; both give the same
        // message.
        if (error)
            return "cannot copy the snapshot " + snapshot.string() + ": " + error.message();
    }
    return {};
}

} // namespace vantor
