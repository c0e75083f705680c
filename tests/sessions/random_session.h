#pragma once

#include <cstdint>
#include <string>

namespace vantor::test {

// One random operator session, the same for the same seed: a start in a directory with
// some recipes and sometimes an interrupted run, then touches, rocker clicks, keys, texts,
// waits from 20 ms to minutes and restarts, run through vantor-sim's script runner. The
// transcript holds every command, what the runner printed for it, and after each command
// the lines of every control and named value that changed; at the end the files the
// station left behind. Controls are printed only where they differ from a fresh start in
// the empty directory `freshDir`, the first time it is called.
std::string runRandomSession(std::uint64_t seed, const std::string &workDir,
                             const std::string &freshDir);

// Every control and named value right after a start in the empty directory `workDir`.
std::string freshStartTranscript(const std::string &workDir);

} // namespace vantor::test
