#pragma once

#include "session/input.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vantor {

class Station;
struct BatchState;

// The station as an observer sees it after an event: the run's state and the few lamps
// whose changes are events of their own.
struct ObservedState
{
    std::int64_t stationMs = 0;
    const BatchState &batch;
    std::array<bool, 4> binEmpty{}; // the bins' empty lamps
    bool packerFull = false; // the packer hopper's full lamp
    std::vector<std::string> malfunctions; // the trainer's malfunctions that are on
    const Station &station; // the rest, as `print` reads it
};

// Told by the station what happens in it, as the session journal is told its inputs; a
// station without one behaves the same. It outlives the station: a restart hands it to
// the next one. Calls come from the station's own thread, inside its events.
class StationObserver
{
public:
    virtual ~StationObserver() = default;
    // Handed to a station: `errorBox` shows a message in that station's error box.
    virtual void attached(std::function<void(const std::string &)> errorBox) = 0;
    // A station starts, its clock at `stationMs`.
    virtual void stationStarted(std::int64_t stationMs) = 0;
    // After every event the station has handled.
    virtual void observe(const ObservedState &state) = 0;
    // What the state does not show: a fault stop, a recipe stored or deleted, a password
    // changed, settings not written; `kind` is one of eventKind.
    virtual void note(std::int64_t stationMs, const char *kind, const std::string &text) = 0;
    // An input as it reaches the station, before it acts; a mark in the journal too.
    virtual void input(std::int64_t stationMs, const Input &input)
    {
        static_cast<void>(stationMs);
        static_cast<void>(input);
    }
    // A malfunction's delayed change is taken now, before it acts.
    virtual void malfunctionTaken(std::int64_t stationMs, const std::string &name, bool on)
    {
        static_cast<void>(stationMs);
        static_cast<void>(name);
        static_cast<void>(on);
    }
};

} // namespace vantor
