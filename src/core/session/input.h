#pragma once

#include "shell/password_outcome.h"

#include <optional>
#include <string>
#include <vector>

namespace vantor {

// One input of a session, as the journal keeps it and the script language writes it: an
// operator's touch, rocker click, grid row, key or text, a password's masked keys, a
// trainer's command, the program's start and close, or a mark in the journal. `format`
// and `parse` are the one grammar of these lines, for the journal, the export, the replay,
// the review and the timeline.
struct Input
{
    enum class Kind {
        start,
        close,
        touch, // name
        up, // name: a three-way rocker's click
        down,
        row, // name, row (from 1; 0 when the line gives no row number)
        key, // name: a key of the keyboard window, "Button7"
        enter,
        esc,
        text, // text: typed on the keyboard's keys
        secretKey,
        secretEnter, // outcome
        malfunction, // name, on, ms: the delay (0: now)
        malfunctionCancel, // name
        malfunctionClear,
        freeze,
        run,
        jump, // ms
        mark, // text: a comment line of the journal
    };

    Input() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): an input of a kind reads as its kind
    Input(Kind kind, std::string name = {})
        : kind(kind)
        , name(std::move(name))
    {
    }

    Kind kind = Kind::start;
    std::string name;
    std::string text;
    int row = 0;
    bool on = false;
    long long ms = 0;
    PasswordOutcome outcome;

    // The script line: "touch iSL2", "malfunction feeder1 on after 30", "# end of recording".
    std::string format() const;
    // The input a script line's words give; empty when the first word names no input (a
    // line of the language alone, such as `wait` or `print`). Throws std::invalid_argument
    // with the message for words that name an input but are not one.
    static std::optional<Input> parse(const std::vector<std::string> &words);
    // The same of a whole line; a comment line is a mark, a blank one nothing.
    static std::optional<Input> parseLine(const std::string &line);

    static Input mark(std::string text) { return withText(Kind::mark, std::move(text)); }
    static Input typed(std::string text) { return withText(Kind::text, std::move(text)); }
    static Input touch(std::string name) { return {Kind::touch, std::move(name)}; }

private:
    static Input withText(Kind kind, std::string text)
    {
        Input input(kind);
        input.text = std::move(text);
        return input;
    }
};

// What an input of the keyboard comes to on the panel, as the journal keeps it: a key, ВВОД,
// ESC or each character of a text as a touch of its key ("touch Form2.Button2"); any other
// input is itself. Throws std::invalid_argument for a character that has no key, before
// anything is pressed.
std::vector<Input> panelTouches(const Input &input);

// The input of a journal's line; empty for a line that holds none, or is damaged.
std::optional<Input> parsedInput(const std::string &line);

// The keys of the keyboard window are its controls "Form2.ButtonN"; ВВОД and ОТМЕНА
// have lines of their own.
inline constexpr const char *keyboardPrefix = "Form2.";
inline constexpr const char *enterKey = "Button51";
inline constexpr const char *escKey = "Button52";

} // namespace vantor
