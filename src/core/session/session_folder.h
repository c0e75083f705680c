#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace vantor {

// A recorded session's folder: the station's Vantor.ini and Recepts.edb as they were when
// it began (absent when they were absent) and the `journal` of its inputs.
namespace session {

constexpr const char *journalFile = "journal";
constexpr const char *startingFiles[] = {"Vantor.ini", "Recepts.edb"};

// Makes `folder` (and its parents), private, and copies the starting files from `workDir`
// into it; returns the path of its journal. Throws std::runtime_error with the reason when
// the folder cannot be made or written, or already holds a journal: a recording is never
// written over.
std::string begin(const std::string &workDir, const std::string &folder);

// A session's folder and everything in it is its owner's alone (0700, files 0600): the
// journal holds every key typed on the panel and the starting files the password hashes.
// Set explicitly, so that a umask or a shared working directory does not widen it.
// Throws std::filesystem::filesystem_error when the mode cannot be set.
void keepPrivate(const std::filesystem::path &path);

// Copies the starting files from `from` into `to`, kept private there; one that is absent
// in `from` is removed from `to`. Throws std::filesystem::filesystem_error.
void copyStartingFiles(const std::filesystem::path &from, const std::filesystem::path &to);

// A new folder for a session beginning at `when` under `workDir`/sessions, named after
// its local date and time ("sessions/2026-12-13_07-55-12"), with "-2", "-3" … after it
// when that name is taken. Throws std::runtime_error when none can be made.
std::string makeDated(const std::string &workDir, std::time_t when);

} // namespace session
} // namespace vantor
