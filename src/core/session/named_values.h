#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantor {

class Station;

// A value the script runner can print or expect by name: signal words, counters, batch
// state, oven and settings values. Texts come quoted; passwords are not among them.
struct NamedValue
{
    std::string text;
    bool quoted = false;
};

std::optional<NamedValue> namedValue(const Station &station, const std::string &name);
// Every name `namedValue` knows, in name order.
std::vector<std::string> namedValueNames();
// The named values that are numbers, in name order: a flag is one (0 or 1), a list's items
// are "Name1", "Name2" …; texts are left out.
std::vector<std::string> numberNames(const Station &station);
// Their values as they stand, in the order of `numberNames`.
void readNumbers(const Station &station, std::vector<long long> &values);

} // namespace vantor
