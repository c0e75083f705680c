#pragma once

#include "../keyboard/keyboard_mode.h"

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
    // `stored` is the password as the settings file holds it; `service` opens any lock.
    AccessLock(ColorButtonControl &button, std::vector<ColorButtonControl *> guarded,
               std::string &stored, const std::string &service, Keyboard &keyboard,
               Control &mainWindow, KeyboardMode checkMode, KeyboardMode changeMode);

    void close();
    bool isOpen() const;

private:
    void buttonClick();
    void CheckPassword();
    void StorePassword();

    ColorButtonControl &m_button;
    std::vector<ColorButtonControl *> m_guarded;
    std::string &m_stored;
    const std::string &m_service;
    Keyboard &m_keyboard;
    Control &m_mainWindow;
    KeyboardMode m_checkMode;
    KeyboardMode m_changeMode;
};

} // namespace vantor
