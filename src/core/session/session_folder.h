#pragma once

#include <ctime>
#include <string>

namespace vantor {

// A recorded session's folder: the station's Vantor.ini and Recepts.edb as they were when
// it began (absent when they were absent) and the `journal` of its inputs.
namespace session {

constexpr const char *journalFile = "journal";
constexpr const char *startingFiles[] = {"Vantor.ini", "Recepts.edb"};

// Makes `folder` (and its parents) and copies the starting files from `workDir` into it;
// returns the path of its journal. Throws std::runtime_error with the reason when the
// folder cannot be made or written, or already holds a journal: a recording is never
// written over.
std::string begin(const std::string &workDir, const std::string &folder);

// A new folder for a session beginning at `when` under `workDir`/sessions, named after
// its local date and time ("sessions/2026-12-13_07-55-12"), with "-2", "-3" … after it
// when that name is taken. Throws std::runtime_error when none can be made.
std::string makeDated(const std::string &workDir, std::time_t when);

} // namespace session
} // namespace vantor
