#pragma once

#include <string>
#include <vector>

namespace vantor {

// The longest `wait` or `jump` of one line. The panel runs it at once, between two events
// of its window, and a day of plant time takes it a fraction of a second; a longer time is
// written as several lines, between which the panel answers again.
constexpr long long longestStepMs = 24LL * 60 * 60 * 1000;

// Splits a script line into words; a double-quoted word may hold blanks, \" and \\. A
// word that starts with '#' is a comment to the end of the line, so a comment line has no
// words. A quoted word keeps its leading '"', so that commands can tell text from names.
// Throws std::invalid_argument on an unterminated quote.
std::vector<std::string> splitScriptLine(const std::string &line);
// Seconds as a script writes them ("0.5", "30", at most three decimals) in milliseconds;
// false for anything else.
bool parseSeconds(const std::string &text, long long &ms);
// A text as a quoted word: `"` and `\` escaped, as splitScriptLine reads them back; a line
// break becomes a blank.
std::string quotedWord(const std::string &text);

} // namespace vantor
