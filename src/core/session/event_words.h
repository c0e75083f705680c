#pragma once

#include "session/input.h"

#include <cstdint>
#include <string>

namespace vantor {

class Station;

// The session's events in the operator's words, one wording for the console's timeline and
// the event journal alike.

// A control as the panel shows it: its caption (a caption's lines joined by blanks), else
// its name when it shows none.
std::string controlWords(const Station &station, const std::string &name);
// An input: what the operator touched by its caption ("ВЫБРАТЬ"), a key by its character, a
// password's keys without what they type, a trainer's command in full. `sessionMs`: when
// it is given, for a delayed malfunction's time.
std::string inputWords(const Station &station, const Input &input, std::int64_t sessionMs);
// Whether an input is the trainer's rather than the operator's.
bool trainerInput(const Input &input);
// The faults of a fault word by the elements' names: "bin 1 feeder, air lost".
std::string faultWords(unsigned faultWord);
// A delayed malfunction taking effect.
std::string malfunctionTakesEffect(const std::string &name, bool on);
// The trainer's actions on the session itself.
std::string backtrackWords(std::int64_t toMs);
std::string snapshotLoadedWords(const std::string &name);
std::string speedWords(int factor);

} // namespace vantor
