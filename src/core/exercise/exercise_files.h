#pragma once

#include <string>

namespace vantor {

struct Exercise;

// Lays the exercise's starting files (its folder's Vantor.ini and Recepts.edb) and its
// snapshot into `workDir`, where its station will run. A directory that already holds a
// station's files is refused rather than overwritten. Returns the problem, empty when done.
std::string layExerciseFiles(const std::string &exerciseDir, const Exercise &exercise,
                             const std::string &workDir);

} // namespace vantor
