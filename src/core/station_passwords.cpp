// The keys of a password: journalled so that the journal, and everything made from it,
// never holds what was typed, and a replay still reaches the same end.
#include "station.h"

#include <string_view>

namespace vantor {

namespace {

const std::string enterControl = std::string(keyboardPrefix) + enterKey;
// Any character key would do: a password shows one mark per character.
constexpr const char *standInKey = "Form2.Button10";

} // namespace

AccessLock *Station::lockAsking()
{
    for (AccessLock *lock : {&m_recipeLock, &m_calibrationLock}) {
        if (lock->asks(m_keyboard.mode()))
            return lock;
    }
    return nullptr;
}

bool Station::touchPasswordKey(Control &key, const std::string &name)
{
    AccessLock *lock = lockAsking();
    if (!lock || !name.starts_with(keyboardPrefix))
        return false;
    // A ВВОД that reaches nothing checks nothing: it is journalled as any touch.
    if (name == enterControl)
        return key.operable() && secretEnter(lock->judge(m_keyboard.typed()));
    if (Keyboard::characterOf(name.substr(std::string_view(keyboardPrefix).size())).empty())
        return false;
    journalInput({Input::Kind::secretKey});
    operate(key, [&key] { key.touch(); });
    return true;
}

bool Station::secretKey()
{
    if (!lockAsking())
        return false;
    Control &key = *control(standInKey);
    journalInput({Input::Kind::secretKey});
    operate(key, [&key] { key.touch(); });
    return true;
}

bool Station::secretEnter(const PasswordOutcome &outcome)
{
    AccessLock *lock = lockAsking();
    if (!lock || !lock->fits(outcome))
        return false;
    Control &key = *control(enterControl);
    Input entered{Input::Kind::secretEnter};
    entered.outcome = outcome;
    journalInput(entered);
    lock->take(outcome);
    operate(key, [&key] { key.touch(); });
    // A ВВОД that did not reach the check leaves nothing for the next one.
    lock->take(std::nullopt);
    return true;
}

} // namespace vantor
