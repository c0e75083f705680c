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

} // namespace vantor
