#include "access_lock.h"

#include "../controls.h"
#include "../keyboard/keyboard.h"
#include "password.h"

namespace vantor {

AccessLock::AccessLock(ColorButtonControl &button, std::vector<ColorButtonControl *> guarded,
                       Passwords passwords, Keyboard &keyboard, Control &mainWindow,
                       KeyboardMode checkMode, KeyboardMode changeMode)
    : m_button(button)
    , m_guarded(std::move(guarded))
    , m_passwords(std::move(passwords))
    , m_keyboard(keyboard)
    , m_mainWindow(mainWindow)
    , m_checkMode(checkMode)
    , m_changeMode(changeMode)
{
    m_button.onClick = [this] { buttonClick(); };
    m_keyboard.registerMode(checkMode, {[this] { CheckPassword(); }, {}, true});
    m_keyboard.registerMode(changeMode, {[this] { StorePassword(); }, {}, true});
}

bool AccessLock::isOpen() const
{
    return m_button.color != Color::clRed;
}

void AccessLock::close()
{
    m_button.color = Color::clRed;
    m_button.setCaption("ДОСТУП");
    for (ColorButtonControl *b : m_guarded)
        b->enabled = false;
}

void AccessLock::buttonClick()
{
    if (m_button.color == Color::clRed)
        m_keyboard.request(m_checkMode, false, "ВВЕДИТЕ ПАРОЛЬ!", m_mainWindow);
    else
        m_keyboard.request(m_changeMode, false, "ВВЕДИТЕ НОВЫЙ ПАРОЛЬ!", m_mainWindow);
}

void AccessLock::CheckPassword()
{
    const std::string &entered = m_keyboard.EnteredText;
    const bool storedKnown = m_passwords.storedKnown();
    if (!passwordMatches(m_passwords.service, entered)) {
        if (!(storedKnown && passwordMatches(m_passwords.stored, entered)))
            return;
        // A hash made at other costs (earlier versions spent 64 MiB) is stored again at
        // today's, so that later checks are quick; the settings file gets it at shutdown.
        if (passwordNeedsRehash(m_passwords.stored))
            m_passwords.stored = hashPassword(entered);
    }
    m_button.color = Color::clGreen;
    m_button.lines = {"НОВЫЙ", "ПАРОЛЬ"};
    for (ColorButtonControl *b : m_guarded)
        b->enabled = true;
}

void AccessLock::StorePassword()
{
    // Never kept in clear: the settings file gets the salted hash.
    m_passwords.stored = hashPassword(m_keyboard.EnteredText);
    if (m_passwords.changed)
        m_passwords.changed();
}

} // namespace vantor
