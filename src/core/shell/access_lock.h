#pragma once

#include "../keyboard/keyboard_mode.h"

#include <functional>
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

private:
    void buttonClick();
    void CheckPassword();
    void StorePassword();

    ColorButtonControl &m_button;
    std::vector<ColorButtonControl *> m_guarded;
    Passwords m_passwords;
    Keyboard &m_keyboard;
    Control &m_mainWindow;
    KeyboardMode m_checkMode;
    KeyboardMode m_changeMode;
};

} // namespace vantor
