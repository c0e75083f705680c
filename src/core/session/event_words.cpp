/*
 * Turns a session's inputs, fault words and the trainer's actions into the short phrases that the
 * console's timeline and the event journal show. A control is named by its caption when the
 * station has that control and the caption is not empty; otherwise it is named by its raw name. A
 * keyboard touch becomes the key's character, and a password's keys never show what they typed.
 * Times are written in script seconds with an " s" after them, and any input kind without a phrase
 * of its own falls back to its script line from Input::format.
 */
#include "event_words.h"

#include "keyboard/keyboard.h"
#include "plant/plant.h"
#include "session/journal.h"
#include "station.h"

#include <array>
#include <variant>

namespace vantor {

namespace {

// Script seconds with a unit: 12500 gives "12.5 s".
std::string seconds(std::int64_t ms)
{
    return scriptSeconds(ms) + " s";
}

// The caption a property holds, lines joined; empty for any other value.
std::string captionOf(const PropertyValue &value)
{
    // A plain text caption is returned as it is, even when empty; controlWords then falls back to
    // the name.
    if (const auto *text = std::get_if<std::string>(&value))
        return *text;
    std::string joined;
    if (const auto *lines = std::get_if<std::vector<std::string>>(&value)) {
        // Lines are joined by one blank, and no blank is added for an empty line: {"A", "", "B"}
        // gives "A B".
        for (const std::string &line : *lines)
            joined += (joined.empty() || line.empty() ? "" : " ") + line;
    }
    return joined;
}

std::string malfunctionWords(const Input &input, std::int64_t sessionMs)
{
    std::string change = "malfunction " + input.name + (input.on ? " on" : " off");
    // A zero or negative delay means the malfunction acts now, so no time is added. Otherwise the
    // time is absolute: at session 12500 ms with a 30000 ms delay, it reads "scheduled at 42.5 s".
    if (input.ms <= 0)
        return change;
    return change + " scheduled at " + seconds(sessionMs + input.ms);
}

// The elements of the fault word's bits 0 to 7, as the mimic names them.
constexpr std::array<const char *, 8> elements{
    "pre-bunker 1 feed", "pre-bunker 2 feed", "bin 1 feeder", "bin 2 feeder",
    "bin 3 feeder",      "bin 4 feeder",      "mixer motor",  "conveyor"};

} // namespace

std::string controlWords(const Station &station, const std::string &name)
{
    // An unknown control, or one whose Caption is missing or empty, is named by its raw name, so
    // the phrase is never blank.
    const Control *control = station.control(name);
    if (!control)
        return name;
    PropertyList props;
    control->properties(props);
    for (const Property &p : props) {
        // printed can be null, so it is checked before the comparison; the first Caption with
        // non-empty text wins.
        if (p.printed && std::string(p.printed) == "Caption") {
            std::string caption = captionOf(p.value);
            if (!caption.empty())
                return caption;
        }
    }
    return name;
}

bool trainerInput(const Input &input)
{
    using Kind = Input::Kind;
    // Malfunction commands, freeze, run and jump belong to the trainer; every other kind, start
    // and close included, counts as the operator's.
    switch (input.kind) {
    case Kind::malfunction:
    case Kind::malfunctionCancel:
    case Kind::malfunctionClear:
    case Kind::freeze:
    case Kind::run:
    case Kind::jump:
        return true;
    default:
        return false;
    }
}

std::string inputWords(const Station &station, const Input &input, std::int64_t sessionMs)
{
    using Kind = Input::Kind;
    switch (input.kind) {
    case Kind::start:
        return "station started";
    case Kind::close:
        return "station closed";
    case Kind::touch: {
        // A touch of a keyboard-window control ("Form2.Button7") is named by the key's character.
        // If the key has none, or the name is not a keyboard control, the control's caption is
        // used instead.
        const std::string key = input.name.starts_with(keyboardPrefix)
            ? Keyboard::characterOf(input.name.substr(std::string(keyboardPrefix).size()))
            : std::string();
        return "touch " + (key.empty() ? controlWords(station, input.name) : "key " + key);
    }
    case Kind::up:
    case Kind::down:
        return controlWords(station, input.name) + (input.kind == Kind::up ? " up" : " down");
    case Kind::row:
        return controlWords(station, input.name) + " row " + std::to_string(input.row);
    case Kind::secretKey:
        // A masked key is recorded without its character, so the password cannot be read back from
        // the timeline.
        return "a key of a password";
    case Kind::secretEnter:
        // Names the Enter key by its caption and leaves out the outcome, so the result of the
        // check does not appear.
        return "touch " + controlWords(station, std::string(keyboardPrefix) + enterKey)
            + " (password)";
    case Kind::malfunction:
        return malfunctionWords(input, sessionMs);
    case Kind::malfunctionCancel:
        return "malfunction " + input.name + " cancelled";
    case Kind::malfunctionClear:
        return "all malfunctions off, none pending";
    case Kind::freeze:
        return "frozen";
    case Kind::run:
        return "running again";
    case Kind::jump:
        return "jumped " + seconds(input.ms);
    default:
        // Kinds with no phrase of their own (text, key, enter, esc, mark) read as their script
        // line.
        return input.format();
    }
}

std::string faultWords(unsigned faultWord)
{
    std::string text;
    const auto add
        = [&text](const std::string &what) { text += (text.empty() ? "" : ", ") + what; };
    for (std::size_t bit = 0; bit < elements.size(); ++bit) {
        // Bits 0 to 7 are listed in bit order, joined by commas: a word with only bit 2 set, plus
        // the air bit, gives "bin 1 feeder".
        if (TestBit(static_cast<int>(bit), faultWord))
            add(elements[bit]);
    }
    // Air is reported when its bit is clear, so a zero word reads "air lost". An empty result
    // means no fault and air present.
    if (!TestBit(fault::AirPresent, faultWord))
        add("air lost");
    return text;
}

std::string malfunctionTakesEffect(const std::string &name, bool on)
{
    return "malfunction " + name + (on ? " on" : " off") + " takes effect";
}

std::string backtrackWords(std::int64_t toMs)
{
    return "went back to " + seconds(toMs);
}

std::string snapshotLoadedWords(const std::string &name)
{
    return "snapshot " + name + " loaded";
}

std::string speedWords(int factor)
{
    return "speed " + std::to_string(factor) + " times real time";
}

} // namespace vantor
