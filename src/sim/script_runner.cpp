#include "script_runner.h"

#include "session/named_values.h"
#include "station.h"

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
    return isQuoted(word) ? word.substr(1) : word;
}

std::string shown(const std::string &value, bool quoted)
{
    return quoted ? "\"" + value + "\"" : value;
}

// A property's value as print writes it; texts are quoted, a caption's lines joined by '|'.
struct PrintedValue
{
    std::string text;
    bool quoted = false;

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

// Seconds as written ("0.5", "30") to milliseconds, without floating point.
bool parseSeconds(const std::string &text, long long &ms)
{
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() || whole.size() > 9 || fraction.size() > 3)
        return false;
    for (char c : whole + fraction) {
        if (c < '0' || c > '9')
            return false;
    }
    fraction.resize(3, '0');
    ms = std::stoll(whole) * 1000 + std::stoll(fraction);
    return true;
}

std::vector<std::string> splitScriptLine(const std::string &line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A word that starts with '#' begins a comment, which runs to the end of the line.
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            word = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < line.size())
                    word += line[i++];
                else
                    word += c;
            }
            if (!closed)
                throw std::invalid_argument("unterminated text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

ScriptRunner::ScriptRunner(std::string workDir, std::ostream &out)
    : m_workDir(std::move(workDir))
    , m_out(out)
{
}

ScriptRunner::ScriptRunner(Station &station)
    : m_workDir(station.workDir())
    , m_out(m_printed)
    , m_borrowed(&station)
{
}

ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::run(std::istream &script)
{
    std::string line;
    while (std::getline(script, line)) {
        ++m_line;
        try {
            const auto words = splitScriptLine(line);
            if (words.empty())
                continue;
            execute(words);
        } catch (const ScriptError &e) {
            m_out << "error line " << m_line << ": " << e.message << '\n';
            return 2;
        } catch (const std::invalid_argument &e) {
            m_out << "error line " << m_line << ": " << e.what() << '\n';
            return 2;
        }
    }
    return m_failed ? 1 : 0;
}

std::string ScriptRunner::answer(const std::string &line)
{
    ++m_line;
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
    if (m_failed && printed.starts_with(failure))
        reply = "error: expect failed: " + printed.substr(failure.size());
    else if (reply == "ok" && !printed.empty())
        reply += ' ' + printed;
    m_failed = m_failed || failedBefore;
    // One answer line, whatever the command printed.
    while (!reply.empty() && reply.back() == '\n')
        reply.pop_back();
    for (std::size_t at = reply.find('\n'); at != std::string::npos; at = reply.find('\n', at))
        reply.replace(at, 1, "; ");
    std::replace(reply.begin(), reply.end(), '\r', ' ');
    return reply;
}

void ScriptRunner::execute(const std::vector<std::string> &w)
{
    const std::string &command = w[0];
    const auto arguments = [&](std::size_t n) {
        if (w.size() != n + 1)
            throw ScriptError{command + " takes " + std::to_string(n) + " argument(s)"};
    };
    if (command == "start") {
        arguments(0);
        startStation();
    } else if (command == "close") {
        arguments(0);
        closeStation();
    } else if (command == "restart") {
        arguments(0);
        if (m_borrowed)
            throw ScriptError{"restart is not possible here: close the station and start it anew"};
        closeStation();
        if (!m_station)
            startStation();
    } else if (command == "wait") {
        arguments(1);
        wait(w[1]);
    } else if (command == "touch") {
        arguments(1);
        touchControl(w[1]);
    } else if (command == "up" || command == "down") {
        arguments(1);
        rockerClick(w[1], command == "up");
    } else if (command == "row") {
        arguments(2);
        rowClick(w[1], w[2]);
    } else if (command == "type") {
        arguments(1);
        typeText(w[1]);
    } else if (command == "key") {
        arguments(1);
        touchControl("Form2." + w[1]);
    } else if (command == "enter" || command == "esc") {
        arguments(0);
        touchControl(command == "enter" ? "Form2.Button51" : "Form2.Button52");
    } else if (command == "print") {
        arguments(1);
        print(w[1]);
    } else if (command == "expect") {
        arguments(2);
        expect(w[1], w[2]);
    } else if (command == "secret") {
        secret(w);
    } else if (command == "snapshot") {
        snapshot(w);
    } else if (command == "backtrack") {
        arguments(1);
        backtrack(w[1]);
    } else if (!trainerCommand(w)) {
        throw ScriptError{"unknown command " + command};
    }
}

Station &ScriptRunner::station()
{
    if (m_borrowed && m_borrowed->ended())
        throw ScriptError{"the station has ended"};
    if (m_borrowed)
        return *m_borrowed;
    if (!m_station)
        throw ScriptError{"the station is not running (use start)"};
    return *m_station;
}

void ScriptRunner::startStation()
{
    if (m_station || m_borrowed)
        throw ScriptError{"the station is already running"};
    m_station = std::make_unique<Station>(m_workDir);
    m_station->setJournal(m_journal);
    showErrorsHere();
    m_station->setObserver(m_observer);
    m_station->start();
}

void ScriptRunner::showErrorsHere()
{
    // A message's lines (the file's full path under what happened) joined as a caption's.
    m_station->setErrorBox([this](std::string message) {
        std::replace(message.begin(), message.end(), '\n', '|');
        m_out << "error box: " << message << '\n';
    });
}

void ScriptRunner::endRecording()
{
    if (m_station)
        m_station->journalInput("# end of recording");
}

void ScriptRunner::closeStation()
{
    // A shutdown that cannot write its settings leaves the program running.
    if (station().close() && !m_borrowed)
        endStation();
}

void ScriptRunner::endStation()
{
    m_endedMs += m_station->now();
    m_station.reset();
}

// The time of a `wait` or a `jump`, within the longest step.
long long ScriptRunner::stepMs(const std::string &command, const std::string &seconds)
{
    long long ms = 0;
    if (!parseSeconds(seconds, ms))
        throw ScriptError{command + " takes seconds, e.g. 0.5 or 30"};
    if (ms > longestStepMs)
        throw ScriptError{command + " takes at most " + std::to_string(longestStepMs / 1000)
                          + " seconds (a day) at once; a longer time is several lines"};
    return ms;
}

void ScriptRunner::wait(const std::string &seconds)
{
    const long long ms = stepMs("wait", seconds);
    if (m_pass)
        m_pass(station(), ms);
    else
        station().advance(ms);
}

void ScriptRunner::touchControl(const std::string &name)
{
    if (!station().touch(name))
        throw ScriptError{"unknown control " + name};
    if (m_station && m_station->ended())
        endStation();
}

void ScriptRunner::typeText(const std::string &word)
{
    if (!isQuoted(word))
        throw ScriptError{"type takes a text in double quotes"};
    const std::string text = unquoted(word);
    // Every key found before the first is pressed: a text that cannot be typed types nothing.
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size()
               && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        const std::string character = text.substr(i, length);
        const std::string key = Keyboard::keyFor(character);
        if (key.empty())
            throw ScriptError{"the keyboard has no key for \"" + character + "\""};
        keys.push_back(key);
        i += length;
    }
    for (const std::string &key : keys)
        touchControl("Form2." + key);
}

void ScriptRunner::rockerClick(const std::string &name, bool up)
{
    if (!station().rockerClick(name, up))
        throw ScriptError{name + " is no three-way rocker"};
}

// Rows count from 1, as the grid lists them; a row past the last is a touch below it.
void ScriptRunner::rowClick(const std::string &name, const std::string &row)
{
    if (!dynamic_cast<Grid *>(station().control(name)))
        throw ScriptError{name + " is no grid"};
    const bool digits = !row.empty() && row.size() <= 9
        && row.find_first_not_of("0123456789") == std::string::npos;
    const int number = digits ? std::stoi(row) : 0;
    if (number < 1)
        throw ScriptError{"row takes a row number from 1"};
    station().rowClick(name, number - 1);
}

void ScriptRunner::print(const std::string &name)
{
    if (const auto v = sessionValue(name)) {
        m_out << name << '=' << v->text << '\n';
    } else if (const Control *c = station().control(name)) {
        PropertyList props;
        c->properties(props);
        m_out << name;
        for (const Property &p : props) {
            if (!p.printed)
                continue;
            const PrintedValue v(p.value);
            m_out << ' ' << p.printed << '=' << shown(v.text, v.quoted);
        }
        m_out << '\n';
    } else if (const auto v = namedValue(station(), name)) {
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
    const Control *c
        = dot == std::string::npos ? nullptr : station().control(target.substr(0, dot));
    if (c) {
        const std::string prop = target.substr(dot + 1);
        PropertyList props;
        c->properties(props);
        bool found = false;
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
    } else if (const auto v = namedValue(station(), target)) {
        actual = v->text;
        quoted = v->quoted;
    } else {
        throw ScriptError{"unknown control property or value " + target};
    }
    if (unquoted(value) != actual || (isQuoted(value) && !quoted)) {
        m_failed = true;
        m_out << "expect failed line " << m_line << ": " << target << " expected "
              << shown(unquoted(value), isQuoted(value)) << ", got " << shown(actual, quoted)
              << '\n';
    }
}

} // namespace vantor
