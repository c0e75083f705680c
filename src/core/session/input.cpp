/*
 * Reads and writes the script language's input lines, and turns keyboard inputs into the panel
 * touches the journal keeps. parse matches the first word against two shared tables and a few
 * special commands, checks the word count, and throws std::invalid_argument with a usage message
 * when a known command is misused. format walks the same tables back, so a parsed line formats to
 * the same words. parseLine also turns comment lines into marks, parsedInput swallows the errors
 * for journal reading, and panelTouches splits a text into one key touch per UTF-8 character.
 */
#include "input.h"

#include "keyboard/keyboard.h"
#include "script_words.h"
#include "session/journal.h"

#include <stdexcept>

namespace vantor {

namespace {

using Kind = Input::Kind;

// The words that stand alone on their line.
struct Plain
{
    const char *word;
    Kind kind;
};
// Shared by parse and format, so each word and kind must map one to one in both directions.
constexpr Plain plainInputs[] = {
    {"start", Kind::start}, {"close", Kind::close},   {"enter", Kind::enter},
    {"esc", Kind::esc},     {"freeze", Kind::freeze}, {"run", Kind::run},
};

// A word of one control: touch NAME, up NAME, down NAME, key NAME.
struct Named
{
    const char *word;
    Kind kind;
};
// Each of these takes exactly one argument, the control or key name, which is stored in name.
constexpr Named namedInputs[]
    = {{"touch", Kind::touch}, {"up", Kind::up}, {"down", Kind::down}, {"key", Kind::key}};

bool isQuoted(const std::string &word)
{
    return !word.empty() && word.front() == '"';
}

int rowNumber(const std::string &row)
{
    // At most nine digits keeps std::stoi within int. Anything else, including a sign, a blank or
    // a letter, gives 0, the "no row" value: "12" gives 12, and "-1" gives 0.
    const bool digits = !row.empty() && row.size() <= 9
        && row.find_first_not_of("0123456789") == std::string::npos;
    return digits ? std::stoi(row) : 0;
}

Input malfunction(const std::vector<std::string> &w)
{
    // Accepted forms, by word count: 2 words for "clear"; 3 for "NAME cancel" or "NAME on|off"; 5
    // for "NAME on|off after S". Any other count throws before w[2] is read, because of the
    // short-circuit.
    if (w.size() == 2 && w[1] == "clear")
        return {Kind::malfunctionClear};
    if (w.size() == 3 && w[2] == "cancel")
        return {Kind::malfunctionCancel, w[1]};
    const bool delayed = w.size() == 5 && w[3] == "after";
    if ((w.size() != 3 && !delayed) || (w[2] != "on" && w[2] != "off"))
        throw std::invalid_argument(
            "malfunction takes NAME on|off [after S], NAME cancel, list or clear");
    Input input{Kind::malfunction, w[1]};
    input.on = w[2] == "on";
    // ms stays 0 for the three-word form, which format and inputWords read as acting now.
    if (delayed && !parseSeconds(w[4], input.ms))
        throw std::invalid_argument("after takes seconds, e.g. 0.5 or 30");
    return input;
}

Input secret(const std::vector<std::string> &w)
{
    if (w.size() == 2 && w[1] == "key")
        return {Kind::secretKey};
    if (w.size() < 3 || w[1] != "enter")
        throw std::invalid_argument(
            "secret takes key, or enter and the outcome of the password's check");
    // The outcome's words follow "secret enter". A leading quote, which marks a quoted text, is
    // stripped before PasswordOutcome::parse sees them.
    std::vector<std::string> words(w.begin() + 2, w.end());
    for (std::string &word : words) {
        if (word.starts_with('"'))
            word.erase(0, 1);
    }
    const auto outcome = PasswordOutcome::parse(words);
    if (!outcome)
        throw std::invalid_argument(
            "secret enter takes refused, opened [HASH], stored HASH or failed \"TEXT\"");
    Input input{Kind::secretEnter};
    input.outcome = *outcome;
    return input;
}

} // namespace

std::optional<Input> Input::parse(const std::vector<std::string> &w)
{
    // w.at throws std::out_of_range on an empty vector; parseLine only calls parse when there are
    // words.
    const std::string &command = w.at(0);
    // The count must match exactly, not just reach a minimum: "touch a b" throws rather than
    // dropping b.
    const auto arguments = [&](std::size_t n) {
        if (w.size() != n + 1)
            throw std::invalid_argument(command + " takes " + std::to_string(n) + " argument(s)");
    };
    for (const Plain &p : plainInputs) {
        if (command == p.word) {
            arguments(0);
            return Input{p.kind};
        }
    }
    for (const Named &n : namedInputs) {
        if (command == n.word) {
            arguments(1);
            return Input{n.kind, w[1]};
        }
    }
    if (command == "row") {
        arguments(2);
        Input input{Kind::row, w[1]};
        input.row = rowNumber(w[2]);
        return input;
    }
    if (command == "type") {
        arguments(1);
        if (!isQuoted(w[1]))
            throw std::invalid_argument("type takes a text in double quotes");
        // The leading quote only marks the text; the rest is typed as it is.
        return typed(w[1].substr(1));
    }
    if (command == "secret")
        return secret(w);
    // "malfunction list" is a line of the language alone, so it yields no input.
    if (command == "malfunction" && !(w.size() == 2 && w[1] == "list"))
        return malfunction(w);
    if (command == "jump") {
        arguments(1);
        Input input{Kind::jump};
        if (!parseSeconds(w[1], input.ms))
            throw std::invalid_argument("jump takes seconds, e.g. 0.5 or 30");
        // Longer jumps are refused, and the message suggests splitting them over several lines.
        if (input.ms > longestStepMs)
            throw std::invalid_argument(
                "jump takes at most " + std::to_string(longestStepMs / 1000)
                + " seconds (a day) at once; a longer time is several lines");
        return input;
    }
    return std::nullopt;
}

std::optional<Input> Input::parseLine(const std::string &line)
{
    const auto words = splitScriptLine(line);
    // A line with words is a command; only a line without words is checked for a comment.
    if (!words.empty())
        return parse(words);
    const auto hash = line.find('#');
    if (hash == std::string::npos)
        return std::nullopt;
    std::string text = line.substr(hash + 1);
    // One blank after the '#' is dropped, so "# end" becomes the mark "end", which format writes
    // back as "# end".
    if (text.starts_with(' '))
        text.erase(0, 1);
    return mark(std::move(text));
    return parse(words);
}

std::optional<Input> parsedInput(const std::string &line)
{
    // Only std::invalid_argument is caught, so a damaged line reads as no input.
    try {
        return Input::parseLine(line);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}

std::string Input::format() const
{
    // Table kinds come first, so adding a plain or named word needs no case below.
    for (const Plain &p : plainInputs) {
        if (kind == p.kind)
            return p.word;
    }
    for (const Named &n : namedInputs) {
        if (kind == n.kind)
            return std::string(n.word) + ' ' + name;
    }
    switch (kind) {
    case Kind::row:
        return "row " + name + ' ' + std::to_string(row);
    case Kind::text:
        return "type " + quotedWord(text);
    case Kind::secretKey:
        return "secret key";
    case Kind::secretEnter:
        return "secret enter " + outcome.format();
    case Kind::malfunction:
        return "malfunction " + name + (on ? " on" : " off")
            + (ms > 0 ? " after " + scriptSeconds(ms) : std::string());
    case Kind::malfunctionCancel:
        return "malfunction " + name + " cancel";
    case Kind::malfunctionClear:
        return "malfunction clear";
    case Kind::jump:
        return "jump " + scriptSeconds(ms);
    case Kind::mark:
        return "# " + text;
    default:
        return {};
    }
}

std::vector<Input> panelTouches(const Input &input)
{
    // Each key becomes a touch of its keyboard-window control, "Form2." plus the key's name.
    const auto key = [](const std::string &name) { return Input::touch(keyboardPrefix + name); };
    switch (input.kind) {
    case Kind::key:
        return {key(input.name)};
    case Kind::enter:
        return {key(enterKey)};
    case Kind::esc:
        return {key(escKey)};
    case Kind::text:
        break;
    default:
        // Every input that is not from the keyboard passes through unchanged, as a one-element
        // list.
        return {input};
    }
    std::vector<Input> touches;
    const std::string &text = input.text;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        // UTF-8 continuation bytes (10xxxxxx) are joined to their lead byte, so a two-byte
        // Cyrillic letter is looked up as one character.
        while (i + length < text.size()
               && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        const std::string character = text.substr(i, length);
        const std::string name = Keyboard::keyFor(character);
        // The whole text is checked while the vector is built, so a missing key throws before any
        // touch is returned.
        if (name.empty())
            throw std::invalid_argument("the keyboard has no key for \"" + character + "\"");
        touches.push_back(key(name));
        i += length;
    }
    return touches;
}

} // namespace vantor
