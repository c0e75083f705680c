#pragma once

#include "../keyboard/keyboard_mode.h"
#include "password_outcome.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class ColorButtonControl;
class Control;
class Keyboard;

// A password lock on a page: the lock button's colour is its state (clRed closed), and
// the guarded buttons work only while it is open.
class AccessLock
{
public:
    struct Passwords
    {
        std::string &stored; // this lock's, as the settings file holds it
        const std::string &service; // opens any lock
        std::function<bool()> storedKnown; // false while the settings file cannot be read
        std::function<void()> changed; // a new password has been stored
    };
    AccessLock(ColorButtonControl &button, std::vector<ColorButtonControl *> guarded,
               Passwords passwords, Keyboard &keyboard, Control &mainWindow, KeyboardMode checkMode,
               KeyboardMode changeMode);

    void close();
    bool isOpen() const;

    // True while the keyboard asks in `mode` for this lock's password or a new one.
    bool asks(KeyboardMode mode) const { return mode == m_checkMode || mode == m_changeMode; }
    // What ВВОД on `typed` comes to in the keyboard's mode: the check, or the new
    // password's hash. Nothing changes yet but the passwords read again from the settings
    // file when they could not be read before.
    PasswordOutcome judge(const std::string &typed);
    // Whether `outcome` is one that ВВОД can come to in the keyboard's mode.
    bool fits(const PasswordOutcome &outcome) const;
    // The next ВВОД takes `outcome` instead of judging the text for itself.
    void take(std::optional<PasswordOutcome> outcome) { m_outcome = std::move(outcome); }

private:
    void buttonClick();
    void CheckPassword();
    void StorePassword();
    PasswordOutcome outcomeOfEnter();

    ColorButtonControl &m_button;
    std::vector<ColorButtonControl *> m_guarded;
    Passwords m_passwords;
    Keyboard &m_keyboard;
    Control &m_mainWindow;
    KeyboardMode m_checkMode;
    KeyboardMode m_changeMode;
    std::optional<PasswordOutcome> m_outcome;
};

} // namespace vantor
