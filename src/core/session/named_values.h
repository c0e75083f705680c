#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
// Every named value that is a number, as it stands, in name order: a flag as 0 or 1, a
// list item by item (`item` 1, 2 …; 0 for a value that is no list). Texts are left out.
void readNumbers(const Station &station,
                 const std::function<void(std::string_view name, int item, long long value)> &each);

} // namespace vantor
