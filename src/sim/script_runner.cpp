/*
 * Runs scenario scripts line by line against a Session: each line is split into words and executed
 * as a built-in command or, failing that, as a station input. run reads a whole stream and stops
 * at the first error with 2, or at the end with 1 if any expect failed and 0 otherwise. answer
 * executes a single line for an attached panel and returns one reply line. The constructors differ
 * in who owns the session and where output goes: the work-directory runner prints to the given
 * stream, while the other two collect output in m_printed for answer to read.
 */
#include "script_runner.h"

#include "session/named_values.h"
#include "station.h"

#include <memory>

#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <variant>

namespace vantor {

namespace {

// A quoted word keeps a leading '"' so that commands can tell text from names.
bool isQuoted(const std::string &word)
{
    return !word.empty() && word.front() == '"';
}

std::string unquoted(const std::string &word)
{
    // Drops only the leading mark, so "\"abc" gives "abc".
    return isQuoted(word) ? word.substr(1) : word;
}

std::string shown(const std::string &value, bool quoted)
{
    // Puts the quotes back around a text, so printed and expected values look as a script writes
    // them.
    return quoted ? "\"" + value + "\"" : value;
}

// A property's value as print writes it; texts are quoted, a caption's lines joined by '|'.
struct PrintedValue
{
    std::string text;
    bool quoted = false;

    // std::visit calls the operator that matches the value's type; a point {3,4} gives "3,4", and
    // the lines {"a","b"} give "a|b", quoted.
    explicit PrintedValue(const PropertyValue &value) { std::visit(*this, value); }
    void operator()(bool on) { text = on ? "1" : "0"; }
    void operator()(int number) { text = std::to_string(number); }
    void operator()(Color c) { text = colorName(c); }
    void operator()(const std::string &s)
    {
        text = s;
        quoted = true;
    }
    void operator()(const std::vector<std::string> &lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i ? "|" : "") + lines[i];
        quoted = true;
    }
    void operator()(ScreenPoint p) { text = std::to_string(p.x) + "," + std::to_string(p.y); }
};

} // namespace

// Owns a new session on workDir and prints straight to `out`.
ScriptRunner::ScriptRunner(std::string workDir, std::ostream &out)
    : m_own(std::make_unique<Session>(std::move(workDir)))
    , m_session(*m_own)
    , m_out(out)
{
    // A message's lines (the file's full path under what happened) joined as a caption's.
    m_session.onErrorBox([this](std::string message) {
        std::replace(message.begin(), message.end(), '\n', '|');
        m_out << "error box: " << message << '\n';
    });
}

// Owns a session over the given station; output collects in m_printed.
ScriptRunner::ScriptRunner(Station &station)
    : m_own(std::make_unique<Session>(station))
    , m_session(*m_own)
    , m_out(m_printed)
{
}

// Uses a session owned elsewhere, so m_own stays empty and the caller keeps the session alive.
ScriptRunner::ScriptRunner(Session &session)
    : m_session(session)
    , m_out(m_printed)
{
}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::run(std::istream &script)
{
    std::string line;
    // m_done is asked before each line, so a stop condition met by the previous line ends the run
    // without reading another line.
    while ((!m_done || !m_done()) && std::getline(script, line)) {
        ++m_line;
        try {
            const auto words = splitScriptLine(line);
            // A line that splits into no words is skipped but still counted, so error line numbers
            // match the file.
            if (words.empty())
                continue;
            execute(words);
        } catch (const ScriptError &e) {
            m_out << "error line " << m_line << ": " << e.message << '\n';
            return 2;
        } catch (const std::invalid_argument &e) {
            m_out << "error line " << m_line << ": " << e.what() << '\n';
            return 2;
        } catch (const SessionError &e) {
            m_out << "error line " << m_line << ": " << e.what() << '\n';
            return 2;
        }
    }
    return m_failed ? 1 : 0;
}

std::string ScriptRunner::answer(const std::string &line)
{
    ++m_line;
    // m_printed is emptied and m_failed cleared before the line, so the reply tells only this
    // line's output and whether its expect failed.
    m_printed.str({});
    const bool failedBefore = m_failed;
    m_failed = false;
    std::string reply = "ok";
    try {
        const auto words = splitScriptLine(line);
        if (!words.empty())
            execute(words);
    } catch (const ScriptError &e) {
        reply = "error: " + e.message;
    } catch (const std::exception &e) {
        // Whatever a line raises is its answer; the panel that asked goes on.
        reply = "error: " + std::string(e.what());
    }
    std::string printed = m_printed.str();
    const std::string failure = "expect failed line " + std::to_string(m_line) + ": ";
    // An expect failure becomes an error reply without its line-number prefix; otherwise an ok
    // reply carries what the command printed, such as "ok Tank1=5".
    if (m_failed && printed.starts_with(failure))
        reply = "error: expect failed: " + printed.substr(failure.size());
    else if (reply == "ok" && !printed.empty())
        reply += ' ' + printed;
    // Once any answered line failed an expect, m_failed stays set for later lines too.
    m_failed = m_failed || failedBefore;
    // One answer line, whatever the command printed.
    while (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    // Inner newlines become "; " so a multi-line print still fits on one reply line.
    for (std::size_t at = reply.find('\n'); at != std::string::npos; at = reply.find('\n', at))
        reply.replace(at, 1, "; ");
    std::replace(reply.begin(), reply.end(), '\r', ' ');
    return reply;
}

void ScriptRunner::execute(const std::vector<std::string> &w)
{
    const std::string &command = w[0];
    // arguments(n) demands exactly n words after the command, so "expect A 1" has 2.
    const auto arguments = [&](std::size_t n) {
        if (w.size() != n + 1)
            throw ScriptError{command + " takes " + std::to_string(n) + " argument(s)"};
    };
    if (command == "restart") {
        arguments(0);
        m_session.restart();
    } else if (command == "wait") {
        arguments(1);
        m_session.wait(stepMs("wait", w[1]));
    } else if (command == "print") {
        arguments(1);
        print(w[1]);
    } else if (command == "expect") {
        arguments(2);
        expect(w[1], w[2]);
    } else if (command == "snapshot") {
        snapshot(w);
    } else if (command == "backtrack") {
        arguments(1);
        backtrack(w[1]);
    } else if (command == "speed") {
        arguments(1);
        speed(w[1]);
    } else if (command == "malfunction" && w.size() == 2 && w[1] == "list") {
        malfunctionList();
    } else if (const auto input = Input::parse(w)) {
        m_session.apply(*input);
    } else {
        throw ScriptError{"unknown command " + command};
    }
}

// The time of a `wait`, within the longest step.
long long ScriptRunner::stepMs(const std::string &command, const std::string &seconds)
{
    long long ms = 0;
    if (!parseSeconds(seconds, ms))
        throw ScriptError{command + " takes seconds, e.g. 0.5 or 30"};
    // Parsed seconds such as "0.5" give 500 ms, and anything beyond longestStepMs is refused.
    if (ms > longestStepMs)
        throw ScriptError{command + " takes at most " + std::to_string(longestStepMs / 1000)
                          + " seconds (a day) at once; a longer time is several lines"};
    return ms;
}

void ScriptRunner::print(const std::string &name)
{
    // Names are tried in order: a session value, then a control with all its printed properties,
    // then a station's named value; the first that knows the name wins.
    if (const auto v = sessionValue(name)) {
        m_out << name << '=' << v->text << '\n';
    } else if (const Control *c = m_session.station().control(name)) {
        PropertyList props;
        c->properties(props);
        m_out << name;
        for (const Property &p : props) {
            // Properties without a printed name are left out.
            if (!p.printed)
                continue;
            const PrintedValue v(p.value);
            m_out << ' ' << p.printed << '=' << shown(v.text, v.quoted);
        }
        m_out << '\n';
    } else if (const auto v = namedValue(m_session.station(), name)) {
        m_out << name << '=' << shown(v->text, v->quoted) << '\n';
    } else {
        throw ScriptError{"unknown control or value " + name};
    }
}

void ScriptRunner::expect(const std::string &target, const std::string &value)
{
    std::string actual;
    bool quoted = false;
    // A dot separates the property, except inside a window prefix such as Form2.Edit1.
    const auto dot = target.rfind('.');
    // With no dot, or a prefix that names no control, the whole target is looked up as a session
    // or named value instead.
    const Control *c
        = dot == std::string::npos ? nullptr : m_session.station().control(target.substr(0, dot));
    if (c) {
        const std::string prop = target.substr(dot + 1);
        PropertyList props;
        c->properties(props);
        bool found = false;
        // The loop does not stop at a match, so the last property with that printed name gives the
        // value.
        for (const Property &p : props) {
            if (p.printed && p.printed == prop) {
                const PrintedValue v(p.value);
                actual = v.text;
                quoted = v.quoted;
                found = true;
            }
        }
        if (!found)
            throw ScriptError{target.substr(0, dot) + " has no property " + prop};
    } else if (const auto v = sessionValue(target)) {
        actual = v->text;
    } else if (const auto v = namedValue(m_session.station(), target)) {
        actual = v->text;
        quoted = v->quoted;
    } else {
        throw ScriptError{"unknown control property or value " + target};
    }
    // The text must match, and a quoted expectation also needs a quoted actual value; an unquoted
    // one matches either, so expect X 5 passes when X is the text "5".
    if (unquoted(value) != actual || (isQuoted(value) && !quoted)) {
        // m_failed makes run end with 1, but the script goes on to its next line.
        m_failed = true;
        m_out << "expect failed line " << m_line << ": " << target << " expected "
              << shown(unquoted(value), isQuoted(value)) << ", got " << shown(actual, quoted)
              << '\n';
    }
}

} // namespace vantor
