/*
 * Reads an exercise's text line by line into an Exercise, collecting every fault with its line
 * number instead of stopping at the first. parseExercise feeds each line to Parser::line, which
 * splits it at its first unquoted colon, splits both halves into script words and dispatches on
 * the first word to free helpers that check and build steps, responses, forbidden inputs and
 * watches. A helper reports a fault by throwing LineError, which is caught per line so the next
 * line still parses. Parser keeps the exercise being built, the set of step labels and whether a
 * pass mark was given; finish adds the faults only the whole text reveals.
 */
#include "exercise.h"

#include "plant/malfunctions.h"
#include "session/event_words.h"
#include "session/named_values.h"
#include "session/script_words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

namespace vantor {

namespace {

// What is wrong with a line, said in the training engineer's terms.
struct LineError
{
    // Carries the message without the "line N: " prefix; parseExercise adds that.
    std::string reason;
};

bool isQuoted(const std::string &word)
{
    // Only the leading quote mark is tested; callers strip just that first character.
    return !word.empty() && word.front() == '"';
}

double number(const std::string &word, const std::string &what)
{
    const char *begin = word.c_str();
    char *end = nullptr;
    const double value = std::strtod(begin, &end);
    // The whole word must be consumed: "30" passes, "30s" fails as strtod stops at 's'. Empty or
    // quoted words fail, and "nan" or "inf" parse but are rejected as not finite.
    if (word.empty() || isQuoted(word) || end != begin + word.size() || !std::isfinite(value))
        throw LineError{what + " takes a number, not " + word};
    return value;
}

double cost(const std::vector<std::string> &w, std::size_t at)
{
    // `at` is where "costs" must stand, with exactly one word after it to the line's end: for
    // "forbid costs 5", at 1 gives 1 + 2 == 3 words.
    if (at + 2 != w.size() || w[at] != "costs")
        throw LineError{"the line ends with costs N: the points a fault of it takes off"};
    const double points = number(w[at + 1], "costs");
    // Inclusive range: 0 and 100 are both accepted.
    if (points < 0 || points > 100)
        throw LineError{"costs takes points from 0 to 100"};
    return points;
}

std::int64_t seconds(const std::string &word, const std::string &what)
{
    long long ms = 0;
    if (!parseSeconds(word, ms))
        throw LineError{what + " takes seconds, e.g. 30 or 0.5, not " + word};
    return ms;
}

std::string text(const std::vector<std::string> &w)
{
    if (w.size() != 2 || !isQuoted(w[1]))
        throw LineError{w[0] + " takes one text in double quotes"};
    // Drops the leading quote mark only.
    return w[1].substr(1);
}

std::string name(const std::vector<std::string> &w)
{
    if (w.size() != 2 || isQuoted(w[1]))
        throw LineError{w[0] + " takes one name"};
    // Keeps the name a single folder beside the exercise: no slash of either kind and no leading
    // dot, so ".." and hidden names are refused.
    if (w[1].find('/') != std::string::npos || w[1].find('\\') != std::string::npos
        || w[1].starts_with('.'))
        throw LineError{w[0] + " names a folder beside the exercise: " + w[1]};
    return w[1];
}

const std::set<std::string> &valueNames()
{
    // Built once, on first use, from print's names; the set gives quick lookups for every later
    // check.
    static const std::set<std::string> names = [] {
        const std::vector<std::string> all = namedValueNames();
        return std::set<std::string>(all.begin(), all.end());
    }();
    return names;
}

void knownValue(const std::string &valueName)
{
    if (!valueNames().contains(valueName))
        throw LineError{"unknown value " + valueName + " (the names print knows)"};
}

// A line in two: what is before its first colon outside a quote or comment, and what is
// after.
bool splitAtColon(const std::string &line, std::string &head, std::string &tail)
{
    // `quoted` tracks being inside double quotes; a backslash inside quotes skips the next
    // character, so an escaped quote does not end the text.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && quoted)
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return false; // a comment's colon
        else if (line[i] == ':' && !quoted) {
            // When no colon is found, head and tail keep whatever the caller put in them;
            // Parser::line preloads head with the whole line.
            head = line.substr(0, i);
            tail = line.substr(i + 1);
            return true;
        }
    }
    return false;
}

// A panel input as a script writes it: what the trainee does.
Input traineeInput(const std::vector<std::string> &w)
{
    std::optional<Input> input;
    try {
        // The parser may return nothing or throw; both end as a line fault below.
        input = Input::parse(w);
    } catch (const std::invalid_argument &e) {
        throw LineError{e.what()};
    }
    // Trainer inputs and the mark, start and close kinds cannot be expected of the trainee.
    if (!input || trainerInput(*input) || input->kind == Input::Kind::mark
        || input->kind == Input::Kind::start || input->kind == Input::Kind::close)
        throw LineError{"not an input of the trainee: " + w[0]};
    try {
        // Called only to check that the input maps onto panel touches; its result is discarded
        // here and its throw becomes a line fault.
        panelTouches(*input);
    } catch (const std::invalid_argument &e) {
        throw LineError{e.what()};
    }
    return *input;
}

Exercise::Action action(const std::vector<std::string> &w)
{
    if (w.empty())
        throw LineError{"nothing after the colon: a malfunction, freeze, run, jump, hint or "
                        "restart"};
    Exercise::Action a;
    // Hint and restart are handled before Input::parse, since neither is a script input.
    if (w[0] == "hint") {
        a.kind = Exercise::Action::Kind::hint;
        a.text = text(w);
        return a;
    }
    if (w[0] == "restart") {
        if (w.size() != 1)
            throw LineError{"restart takes nothing"};
        a.kind = Exercise::Action::Kind::restart;
        return a;
    }
    std::optional<Input> input;
    try {
        input = Input::parse(w);
    } catch (const std::invalid_argument &e) {
        throw LineError{e.what()};
    }
    if (!input || !trainerInput(*input))
        throw LineError{"the trainer's schedule does a malfunction, freeze, run, jump, hint or "
                        "restart, not "
                        + w[0]};
    // Malfunction names are checked against the known list now, so a misspelt one faults at parse
    // time rather than during the run.
    if ((input->kind == Input::Kind::malfunction || input->kind == Input::Kind::malfunctionCancel)
        && !Malfunctions::find(input->name))
        throw LineError{"unknown malfunction " + input->name};
    a.input = *input;
    return a;
}

const char *const whenForm = "when takes NAME OP VALUE [and …] [as LABEL]: ACTION";

// Reads groups of NAME OP VALUE joined by "and". For "when Paused = 1 and Level > 3", from 1 to 8:
// i=1 reads Paused = 1 and sees "and" at 4; i=5 reads Level > 3 and ends. A trailing "and" makes
// i+3 equal to-1 and faults.
std::vector<Exercise::Comparison> conditions(const std::vector<std::string> &w, std::size_t from,
                                             std::size_t to)
{
    static const std::set<std::string> ops = {"=", "!=", "<", ">", "<=", ">="};
    std::vector<Exercise::Comparison> list;
    for (std::size_t i = from; i < to; i += 4) {
        // Fewer than three words are left for a condition.
        if (i + 3 > to)
            throw LineError{whenForm};
        Exercise::Comparison c{w[i], w[i + 1], w[i + 2], isQuoted(w[i + 2])};
        knownValue(c.name);
        if (!ops.contains(c.op))
            throw LineError{"unknown comparison " + c.op + " (= != < > <= >=)"};
        if (c.text) {
            // Strips the leading quote so the stored value is the text alone.
            c.value.erase(0, 1);
            if (c.op != "=" && c.op != "!=")
                throw LineError{"a text is compared by = or != only"};
        } else {
            // The result is discarded: this only checks the value is a number, which stays stored
            // as text.
            number(c.value, c.name);
        }
        list.push_back(c);
        if (i + 3 < to && w[i + 3] != "and")
            throw LineError{"conditions are joined by and, not " + w[i + 3]};
        if (i + 3 == to - 1)
            throw LineError{"and is followed by another condition"};
    }
    return list;
}

Exercise::Step step(const std::vector<std::string> &head, const std::vector<std::string> &tail)
{
    Exercise::Step s;
    std::size_t end = head.size();
    // A trailing "as LABEL" is peeled off first, so `end` leaves it out of the conditions.
    if (end >= 2 && head[end - 2] == "as") {
        s.label = head[end - 1];
        // Responses name the exercise's start by this word, so a step may not take it.
        if (s.label == exerciseStart)
            throw LineError{std::string(exerciseStart) + " is the exercise's start, no label"};
        end -= 2;
    }
    if (head[0] == "at") {
        // "at 90 when Paused = 1": from 90 s on, the first moment the condition holds.
        if (end < 2 || (end > 2 && head[2] != "when"))
            throw LineError{"at takes the seconds from the start: at 30 [when CONDITION] [as "
                            "LABEL]: ACTION"};
        s.atMs = seconds(head[1], "at");
        if (end > 2)
            s.when = conditions(head, 3, end);
    } else {
        // At least one word must follow when; conditions then insists on three.
        if (end < 2)
            throw LineError{whenForm};
        s.when = conditions(head, 1, end);
    }
    s.action = action(tail);
    return s;
}

std::vector<Input> inputs(const std::vector<std::string> &tail)
{
    // The single word "nothing" gives an empty list: the trainee is expected to touch nothing.
    if (tail.size() == 1 && tail[0] == "nothing")
        return {};
    std::vector<Input> list;
    std::vector<std::string> words;
    // Runs one past the end so the last group is closed as if by a bar: "touch StartB | touch
    // iSL1" gives two inputs, while a leading, trailing or doubled bar leaves an empty group and
    // faults.
    for (std::size_t i = 0; i <= tail.size(); ++i) {
        if (i < tail.size() && tail[i] != "|") {
            words.push_back(tail[i]);
            continue;
        }
        if (words.empty())
            throw LineError{"an input is missing between the bars: touch StartB | touch iSL1"};
        list.push_back(traineeInput(words));
        words.clear();
    }
    return list;
}

Exercise::Response response(const std::vector<std::string> &head,
                            const std::vector<std::string> &tail)
{
    // respond LABEL within S [in order | any order] costs N: INPUTS | nothing
    if (head.size() < 4 || head[2] != "within")
        throw LineError{"respond takes LABEL within S [in order|any order] costs N: INPUTS"};
    Exercise::Response r;
    r.after = head[1];
    r.withinMs = seconds(head[3], "within");
    std::size_t at = 4;
    // The order words are optional; without them inOrder stays true.
    if (head.size() >= at + 2 && (head[at] == "in" || head[at] == "any")
        && head[at + 1] == "order") {
        r.inOrder = head[at] == "in";
        at += 2;
    }
    // Whatever comes after the order words must be exactly "costs N".
    r.cost = cost(head, at);
    if (tail.empty())
        throw LineError{"respond needs the inputs after the colon, or nothing"};
    r.inputs = inputs(tail);
    return r;
}

Exercise::Watch watch(const std::vector<std::string> &w)
{
    // watch NAME LOW HIGH warn|freeze costs N
    if (w.size() != 7)
        throw LineError{"watch takes NAME LOW HIGH warn|freeze costs N"};
    Exercise::Watch v;
    v.name = w[1];
    knownValue(v.name);
    v.low = number(w[2], "watch's low");
    v.high = number(w[3], "watch's high");
    if (v.low > v.high)
        throw LineError{"the low limit is above the high one"};
    if (w[4] != "warn" && w[4] != "freeze")
        throw LineError{"watch does warn or freeze, not " + w[4]};
    v.freeze = w[4] == "freeze";
    v.cost = cost(w, 5);
    return v;
}

class Parser
{
public:
    void line(int number, const std::string &line)
    {
        // Set first so withLine and addStep stamp every item with this line.
        m_line = number;
        std::string head = line;
        std::string tail;
        const bool colon = splitAtColon(line, head, tail);
        const std::vector<std::string> w = splitScriptLine(head);
        // A line with no words before any colon is skipped, unless a colon follows nothing.
        if (w.empty()) {
            if (colon)
                throw LineError{"nothing before the colon"};
            return;
        }
        const std::vector<std::string> after
            = colon ? splitScriptLine(tail) : std::vector<std::string>{};
        const std::string &word = w[0];
        // Only these four lines take a colon; any other must not have one.
        const bool colonWord
            = word == "at" || word == "when" || word == "respond" || word == "forbid";
        if (colonWord != colon)
            throw LineError{colonWord ? word + " needs a colon before what it does"
                                      : "a colon has no place in a " + word + " line"};
        if (word == "title")
            once(m_ex.title, text(w), "title");
        else if (word == "objective")
            once(m_ex.objective, text(w), "objective");
        else if (word == "briefing")
            m_ex.briefing.push_back(text(w));
        else if (word == "files")
            once(m_ex.filesDir, name(w), "files");
        else if (word == "snapshot")
            once(m_ex.snapshot, name(w), "snapshot");
        else if (word == "end")
            end(w);
        else if (word == "pass")
            passMark(w);
        else if (word == "hint")
            hintCost(w);
        else if (word == "at" || word == "when")
            addStep(step(w, after));
        else if (word == "respond")
            m_ex.responses.push_back(withLine(response(w, after)));
        else if (word == "forbid")
            m_ex.forbidden.push_back({m_line, oneInput(after), cost(w, 1)});
        else if (word == "watch")
            m_ex.watches.push_back(withLine(watch(w)));
        else
            throw LineError{"unknown line " + word};
    }

    ExerciseParse finish(std::vector<std::string> errors)
    {
        const auto missing = [&](bool absent, const std::string &what) {
            if (absent)
                errors.push_back("the exercise has no " + what);
        };
        missing(m_ex.title.empty(), "title");
        missing(m_ex.objective.empty(), "objective");
        missing(m_ex.briefing.empty(), "briefing");
        // Either end form satisfies this; both may be given.
        missing(!m_ex.endsWithRun && !m_ex.timeLimitMs, "end (end finished, end after S)");
        missing(!m_passGiven, "pass mark (pass N)");
        // Labels are checked only here, once every line is read, so a respond line may come before
        // the step it names.
        for (const Exercise::Response &r : m_ex.responses) {
            if (r.after != exerciseStart && !m_labels.contains(r.after))
                errors.push_back("line " + std::to_string(r.line) + ": no step is labelled "
                                 + r.after);
        }
        // Line faults come first, in line order, then the whole-text faults.
        return {std::move(m_ex), std::move(errors)};
    }

private:
    template <typename T> T withLine(T item) const
    {
        item.line = m_line;
        return item;
    }
    static void once(std::string &field, std::string value, const std::string &what)
    {
        // A value already set means this line repeats it; only the first is kept.
        if (!field.empty())
            throw LineError{"a second " + what};
        field = std::move(value);
    }
    void end(const std::vector<std::string> &w)
    {
        if (w.size() == 2 && w[1] == "finished") {
            m_ex.endsWithRun = true;
        } else if (w.size() == 3 && w[1] == "after") {
            if (m_ex.timeLimitMs)
                throw LineError{"a second time limit"};
            m_ex.timeLimitMs = seconds(w[2], "end after");
            // A zero limit would end the exercise at its start, so it is refused.
            if (*m_ex.timeLimitMs == 0)
                throw LineError{"end after takes a time above 0"};
        } else {
            throw LineError{"end takes finished (the run has ended) or after S"};
        }
    }
    void passMark(const std::vector<std::string> &w)
    {
        if (w.size() != 2)
            throw LineError{"pass takes the points needed, 0 to 100"};
        m_ex.passMark = number(w[1], "pass");
        if (m_ex.passMark < 0 || m_ex.passMark > 100)
            throw LineError{"pass takes the points needed, 0 to 100"};
        m_passGiven = true;
    }
    void hintCost(const std::vector<std::string> &w)
    {
        if (w.size() != 3 || w[1] != "costs")
            throw LineError{"hint costs N: the points a hint takes off (hints are given by at "
                            "or when)"};
        m_ex.hintCost = number(w[2], "hint costs");
        if (m_ex.hintCost < 0 || m_ex.hintCost > 100)
            throw LineError{"hint costs takes points from 0 to 100"};
    }
    void addStep(Exercise::Step s)
    {
        s.line = m_line;
        // Unlabelled steps may be many; only a repeated non-empty label faults.
        if (!s.label.empty() && !m_labels.insert(s.label).second)
            throw LineError{"a second step labelled " + s.label};
        m_ex.steps.push_back(std::move(s));
    }
    static Input oneInput(const std::vector<std::string> &tail)
    {
        const std::vector<Input> list = inputs(tail);
        // Needs one input that makes exactly one panel touch; the stored item is that touch, not
        // the input as written.
        if (list.size() != 1 || panelTouches(list.front()).size() != 1)
            throw LineError{"forbid names one input, one touch of the panel"};
        return panelTouches(list.front()).front();
    }

    Exercise m_ex;
    std::set<std::string> m_labels;
    bool m_passGiven = false;
    int m_line = 0;
};

} // namespace

ExerciseParse parseExercise(const std::string &text)
{
    Parser parser;
    std::vector<std::string> errors;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops a trailing carriage return so CRLF texts parse like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        try {
            parser.line(number, line);
        } catch (const LineError &e) {
            errors.push_back("line " + std::to_string(number) + ": " + e.reason);
        } catch (const std::invalid_argument &e) {
            errors.push_back("line " + std::to_string(number) + ": " + e.what());
        }
    }
    return parser.finish(std::move(errors));
}

bool sameInput(const Input &a, const Input &b)
{
    // Two inputs count as the same when they format to the same script line.
    return a.format() == b.format();
}

} // namespace vantor
