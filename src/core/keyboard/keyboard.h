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
    // `mainWindow` is enabled again when an entry ends outside the recipe editor;
    // `editorOpen` tells whether the editor is open.
    Keyboard(VirtualClock &clock, Control &mainWindow, std::function<bool()> editorOpen);

    struct Mode
    {
        std::function<void()> onEnter; // the effect of ВВОД, reading `EnteredText`
        std::function<void()> onEscape; // what ESC undoes besides the common steps
    };
    // Throws std::logic_error when `mode` has effects already: two requesters on one mode
    // is a wiring mistake.
    void registerMode(KeyboardMode mode, Mode effects);

    // The requester has disabled the window underneath; this sets `NumericEntry` and the
    // mode, opens the keyboard and sets its prompt.
    void request(KeyboardMode mode, bool numeric, const std::string &prompt);

    KeyboardMode mode() const { return m_mode; }
    bool NumericEntry = false;
    std::string EnteredText;

    Window form{"Form2", 2, 780};
    Label Label1{"Label1", &form};
    Label Edit1{"Edit1", &form};

    // The control name of the key that types `character` (one UTF-8 character), or
    // empty when the keyboard has no such key.
    static std::string keyFor(const std::string &character);

private:
    void open();
    void addKeys();
    void type(const std::string &character);
    void backspace();
    void enter();
    void escape();
    void slide();

    Control &m_mainWindow;
    std::function<bool()> m_editorOpen;
    Timer &m_timer;
    bool m_up = false; // slide state: rising, or up
    KeyboardMode m_mode = KeyboardMode::none;
    std::map<KeyboardMode, Mode> m_modes;
    std::vector<std::unique_ptr<Label>> m_keys;
};

// A whole number: optional leading blanks, an optional sign, digits and nothing after,
// within the signed 32-bit range.
bool isWholeNumber(const std::string &text, int *value = nullptr);

} // namespace vantor
