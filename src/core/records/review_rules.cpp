/*
 * Turns a rules file's text into ReviewRules, one line at a time. Each line's words, with anything
 * after '#' dropped, go to parseRule, which either fills a ReviewRule or returns the reason the
 * line is none. A line with a reason becomes a message naming the file and the line, and is left
 * out while the other lines still count. The default rules text is kept here as well.
 */
#include "review_rules.h"

#include "records.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace vantor {

namespace {

std::vector<std::string> words(const std::string &line)
{
    // Everything from the first '#' on is dropped before splitting on whitespace, so a blank or
    // comment-only line gives no words.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> w;
    for (std::string word; in >> word;)
        w.push_back(word);
    return w;
}

// The whole text must be a number: "12kg", "" and "+5" fail, while "1e3" is read as 1000.
bool number(const std::string &text, double &value)
{
    const char *end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// What a rule's words must be, for the message about a line that is not one.
const char *shapeOf(const std::string &type)
{
    // Any type that is not limit, deadline or pause gets cycle's shape; parseRule calls this only
    // for a type it knows.
    if (type == "limit")
        return "limit VALUE LOW HIGH weight POINTS";
    if (type == "deadline")
        return "deadline EVENT_KIND SECONDS weight POINTS";
    if (type == "pause")
        return "pause SECONDS weight POINTS";
    return "cycle PERCENT weight POINTS";
}

// The rule of one line's words, or the reason it is none.
std::string parseRule(const std::vector<std::string> &w, const std::set<std::string> &valueNames,
                      ReviewRule &rule)
{
    // `arguments` counts the words between the type and "weight". A line must then have arguments
    // + 3 words, with "weight" right after them; for a limit that is six words, the points at
    // w[5].
    const std::string &type = w[0];
    std::size_t arguments = 0;
    if (type == "limit") {
        rule.type = ReviewRule::Type::limit;
        arguments = 3;
    } else if (type == "deadline") {
        rule.type = ReviewRule::Type::deadline;
        arguments = 2;
    } else if (type == "pause" || type == "cycle") {
        rule.type = type == "pause" ? ReviewRule::Type::pause : ReviewRule::Type::cycle;
        arguments = 1;
    } else {
        return "unknown rule \"" + type + "\" (limit, deadline, pause or cycle)";
    }
    if (w.size() != arguments + 3 || w[arguments + 1] != "weight")
        return std::string("it should read: ") + shapeOf(type);
    const auto numberAt = [&](std::size_t i, double &value) {
        return number(w[i], value) ? std::string() : "\"" + w[i] + "\" is not a number";
    };
    // The weight is read and checked for every type before the type's own arguments.
    std::string problem = numberAt(arguments + 2, rule.weight);
    if (!problem.empty())
        return problem;
    if (rule.weight < 0)
        return "a weight cannot be negative";
    switch (rule.type) {
    case ReviewRule::Type::limit:
        rule.name = w[1];
        // An empty set of value names lets any name through.
        if (!valueNames.empty() && !valueNames.count(rule.name))
            return "no value is named \"" + rule.name + "\"";
        // LOW is read before HIGH, and the first one that is not a number is the one reported.
        if (!(problem = numberAt(2, rule.low)).empty()
            || !(problem = numberAt(3, rule.high)).empty())
            return problem;
        if (rule.low > rule.high)
            return "LOW is above HIGH";
        break;
    case ReviewRule::Type::deadline: {
        rule.name = w[1];
        const auto &kinds = eventKinds();
        // A deadline must name one of eventKinds() exactly, with case counting.
        if (std::find(kinds.begin(), kinds.end(), rule.name) == kinds.end())
            return "no event kind is named \"" + rule.name + "\"";
        problem = numberAt(2, rule.seconds);
        break;
    }
    case ReviewRule::Type::pause:
        problem = numberAt(1, rule.seconds);
        break;
    case ReviewRule::Type::cycle:
        problem = numberAt(1, rule.percent);
        break;
    }
    // Checked only once the numbers have parsed. The fields a type does not set stay 0, so only
    // the one it set can trip this check.
    if (problem.empty() && (rule.seconds < 0 || rule.percent < 0))
        return "a time or a percentage cannot be negative";
    return problem;
}

// "review.rules line 3: LOW is above HIGH: limit OvenTemperature 120 40 weight 1"
std::string lineMessage(const std::string &fileName, int number, const std::string &problem,
                        const std::string &line)
{
    std::string message = fileName;
    message += " line ";
    message += std::to_string(number);
    message += ": ";
    message += problem;
    message += ": ";
    message += line;
    return message;
}

} // namespace

// Every line is counted, blank and comment lines too, so each message gives the line's number in
// the file; a trailing '\r' is dropped so CRLF files parse the same.
ReviewRules parseReviewRules(const std::string &text, const std::string &fileName,
                             const std::set<std::string> &valueNames)
{
    ReviewRules result;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        ReviewRule rule;
        rule.line = number;
        // The rule keeps its line without the comment and without trailing spaces and tabs, for
        // showing in the review.
        rule.text = line.substr(0, line.find('#'));
        rule.text.erase(rule.text.find_last_not_of(" \t") + 1);
        const std::string problem = parseRule(w, valueNames, rule);
        if (problem.empty())
            result.rules.push_back(rule);
        else
            result.problems.push_back(lineMessage(fileName, number, problem, line));
    }
    return result;
}

const std::string &defaultReviewRules()
{
    // A function-local static, so the returned reference stays valid; it is built on the first
    // call.
    static const std::string text
        = R"(# How the trainee's review is scored. The score starts at 100; every breach of a
# rule takes its weight off, down to 0. Lines:
#   limit VALUE LOW HIGH weight POINTS        a sampled value (a vantor-sim name such as
#                                             OvenTemperature) leaves LOW..HIGH; once
#                                             per excursion
#   deadline EVENT_KIND SECONDS weight POINTS an event (malfunction_on, fault_stop,
#                                             bin_empty, packer_full ...) with no touch
#                                             on the panel within SECONDS; one touch
#                                             answers one event, and a malfunction that
#                                             asks for nothing (an empty bin) is never late
#   pause SECONDS weight POINTS               a pause of the run longer than SECONDS
#   cycle PERCENT weight POINTS               a batch's cycle over its recipe's ideal
#                                             by more than PERCENT (the quickest the
#                                             plant makes it, the hatch left out)
# Times are the trainee's: plant time that a jump skipped does not count.
deadline malfunction_on 30 weight 10
deadline fault_stop 60 weight 10
pause 300 weight 5
cycle 25 weight 5
# limit OvenTemperature 40 120 weight 5
)";
    return text;
}

} // namespace vantor
