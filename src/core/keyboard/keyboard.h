#pragma once

#include "../controls.h"
#include "keyboard_mode.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vantor {

class VirtualClock;
class Timer;

// The on-screen keyboard (`Form2`): collects a text, and on ВВОД runs the effect that
// the entry mode selects. It does not know what the effects do: each subsystem registers
// its own modes.
class Keyboard
{
public:
    explicit Keyboard(VirtualClock &clock);

    struct Mode
    {
        std::function<void()> onEnter; // the effect of ВВОД, reading `EnteredText`
        std::function<void()> onEscape; // what ESC undoes besides the common steps
        bool secret = false; // a password: the entry field shows a mark per character
    };
    // Throws std::logic_error when `mode` has effects already: two requesters on one mode
    // is a wiring mistake.
    void registerMode(KeyboardMode mode, Mode effects);

    // Disables `underneath`, the window whose control asks, sets `NumericEntry` and the
    // mode, opens the keyboard and sets its prompt. An accepted ВВОД and ESC enable
    // `underneath` again, and nothing else: whatever else opened or closed meanwhile, the
    // window that gave its touches to the keyboard gets them back.
    void request(KeyboardMode mode, bool numeric, const std::string &prompt, Control &underneath);

    KeyboardMode mode() const { return m_mode; }
    bool NumericEntry = false;
    // The text ВВОД took; for a password, one mark per character, as the field showed it,
    // so that no password stays about once it has been checked.
    std::string EnteredText;
    // What the entry field holds now, in clear also for a password: for its check alone.
    const std::string &typed() const { return m_typed; }

    Window form{"Form2", 2, 780};
    Label Label1{"Label1", &form};
    Label Edit1{"Edit1", &form};

    // The control name of the key that types `character` (one UTF-8 character), or
    // empty when the keyboard has no such key.
    static std::string keyFor(const std::string &character);
    // The character that the key named `key` ("Button5") types, or empty for a key that
    // types none.
    static std::string characterOf(const std::string &key);

private:
    void open();
    void addKeys();
    void type(const std::string &character);
    void backspace();
    void enter();
    void escape();
    void slide();
    void giveBackTouches();
    void showTyped();
    bool secret() const;

    Timer &m_timer;
    Control *m_underneath = nullptr;
    std::string m_typed; // what the entry field holds, shown masked for a password
    bool m_up = false; // slide state: rising, or up
    KeyboardMode m_mode = KeyboardMode::none;
    std::map<KeyboardMode, Mode> m_modes;
    std::vector<std::unique_ptr<Label>> m_keys;
};

// A whole number: optional leading blanks, an optional sign, digits and nothing after,
// within the signed 32-bit range.
bool isWholeNumber(const std::string &text, int *value = nullptr);

} // namespace vantor
