#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace vantor {

// One scoring rule of the trainee's review, as a line of the rules file says it. Each
// breach takes `weight` points off a score that starts at 100.
struct ReviewRule
{
    enum class Type {
        limit, // a sampled value outside [low, high]; once per excursion
        deadline, // an event of `kind` with no input on the panel within `seconds`
        pause, // a pause of the run longer than `seconds`
        cycle, // a batch whose cycle is over its ideal by more than `percent`
    };
    Type type = Type::deadline;
    int line = 0; // in the rules file
    std::string text; // the line as written, for the review
    std::string name; // limit: the value; deadline: the event kind
    double low = 0;
    double high = 0;
    double seconds = 0;
    double percent = 0;
    double weight = 0;
};

struct ReviewRules
{
    std::vector<ReviewRule> rules;
    // One message per line that is no rule, naming the line; the other lines still count.
    std::vector<std::string> problems;
};

// Reads a rules file's text. `valueNames` are the names a limit may use (empty: any name).
// Blank lines and lines starting with '#' are skipped; anything after a '#' is a comment.
ReviewRules parseReviewRules(const std::string &text, const std::string &fileName,
                             const std::set<std::string> &valueNames = {});
// The rules a new working directory is scored by, with their explanation.
const std::string &defaultReviewRules();

} // namespace vantor
