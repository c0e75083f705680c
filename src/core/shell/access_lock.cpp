#include "access_lock.h"

#include "../controls.h"
#include "../keyboard/keyboard.h"
#include "password.h"

#include <stdexcept>
#include <utility>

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

PasswordOutcome AccessLock::judge(const std::string &typed)
{
    using Kind = PasswordOutcome::Kind;
    try {
        if (m_keyboard.mode() == m_changeMode)
            return {Kind::stored, hashPassword(typed), {}};
        const bool storedKnown = m_passwords.storedKnown();
        if (passwordMatches(m_passwords.service, typed))
            return {Kind::opened, {}, {}};
        if (!(storedKnown && passwordMatches(m_passwords.stored, typed)))
            return {Kind::refused, {}, {}};
        // A hash made at other costs (earlier versions spent 64 MiB) is stored again at
        // today's, so that later checks are quick; the settings file gets it at shutdown.
        return {Kind::opened,
                passwordNeedsRehash(m_passwords.stored) ? hashPassword(typed) : std::string(),
                {}};
    } catch (const std::exception &e) {
        return {Kind::failed, {}, e.what()};
    }
}

bool AccessLock::fits(const PasswordOutcome &outcome) const
{
    using Kind = PasswordOutcome::Kind;
    if (outcome.kind == Kind::failed)
        return true;
    return (m_keyboard.mode() == m_changeMode) == (outcome.kind == Kind::stored);
}

// Judged before ВВОД acts (the station journals the outcome), or here for a ВВОД that
// reaches the keyboard some other way.
PasswordOutcome AccessLock::outcomeOfEnter()
{
    if (auto given = std::exchange(m_outcome, std::nullopt))
        return *given;
    return judge(m_keyboard.typed());
}

void AccessLock::CheckPassword()
{
    const PasswordOutcome outcome = outcomeOfEnter();
    // The passwords read again as the check read them, also where the outcome was given.
    m_passwords.storedKnown();
    if (outcome.kind == PasswordOutcome::Kind::failed)
        throw std::runtime_error(outcome.error);
    if (outcome.kind != PasswordOutcome::Kind::opened)
        return;
    if (!outcome.hash.empty())
        m_passwords.stored = outcome.hash;
    m_button.color = Color::clGreen;
    m_button.lines = {"НОВЫЙ", "ПАРОЛЬ"};
    for (ColorButtonControl *b : m_guarded)
        b->enabled = true;
}

void AccessLock::StorePassword()
{
    const PasswordOutcome outcome = outcomeOfEnter();
    if (outcome.kind == PasswordOutcome::Kind::failed)
        throw std::runtime_error(outcome.error);
    if (outcome.kind != PasswordOutcome::Kind::stored)
        return;
    // Never kept in clear: the settings file gets the salted hash.
    m_passwords.stored = outcome.hash;
    if (m_passwords.changed)
        m_passwords.changed();
}

} // namespace vantor
