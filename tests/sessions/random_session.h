#pragma once

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vantor {
class ScriptRunner;
class Station;
} // namespace vantor

namespace vantor::test {

// splitmix64: the same numbers on every platform and library, unlike std's distributions.
class Random
{
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T &pick(const std::vector<T> &v)
    {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }

private:
    std::uint64_t m_state;
};

// One random operator session, the same for the same seed (described below), played step
// by step: a step is one action of the operator, a few script commands.
class SessionPlayer
{
public:
    // Writes the session's recipes and settings into `workDir`.
    SessionPlayer(std::uint64_t seed, const std::string &workDir);
    ~SessionPlayer();
    SessionPlayer(const SessionPlayer &) = delete;
    SessionPlayer &operator=(const SessionPlayer &) = delete;

    // Plays the next step and appends its commands and what the runner printed for them;
    // false when the session has no step left.
    bool step(std::string &printed);
    // Runs one more command and returns what the runner printed for it.
    std::string line(const std::string &command);
    // The station, while it runs.
    const Station *station() const;

    ScriptRunner &runner() { return *m_runner; }
    std::ostringstream &out() { return m_out; }

private:
    std::unique_ptr<Random> m_random;
    std::ostringstream m_out;
    std::unique_ptr<ScriptRunner> m_runner;
    int m_steps = 0;
};

// The transcript of one random operator session, the same for the same seed: a start in a directory
// with some recipes and sometimes an interrupted run, then touches, rocker clicks, keys, texts,
// waits from 20 ms to minutes and restarts, run through vantor-sim's script runner. The
// transcript holds every command, what the runner printed for it, and after each command
// the lines of every control and named value that changed; at the end the files the
// station left behind. Controls are printed only where they differ from a fresh start in
// the empty directory `freshDir`, the first time it is called.
std::string runRandomSession(std::uint64_t seed, const std::string &workDir,
                             const std::string &freshDir);

// Every control and named value right after a start in the empty directory `workDir`.
std::string freshStartTranscript(const std::string &workDir);

// The first line where two printouts part ("line 12: \"…\" then \"…\""), for a failure
// that can be read; "no line differs" when none does.
std::string firstDifference(const std::string &want, const std::string &got);

} // namespace vantor::test
