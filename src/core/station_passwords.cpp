// The keys of a password: journalled so that the journal, and everything made from it,
// never holds what was typed, and a replay still reaches the same end.
#include "station.h"

#include <string_view>

namespace vantor {

namespace {

constexpr std::string_view keyboardPrefix = "Form2.";
constexpr const char *enterKey = "Form2.Button51";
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
    if (name == enterKey)
        return key.operable() && secretEnter(lock->judge(m_keyboard.typed()));
    if (Keyboard::characterOf(name.substr(keyboardPrefix.size())).empty())
        return false;
    journalInput("secret key");
    operate(key, [&key] { key.touch(); });
    return true;
}

bool Station::secretKey()
{
    if (!lockAsking())
        return false;
    Control &key = *control(standInKey);
    journalInput("secret key");
    operate(key, [&key] { key.touch(); });
    return true;
}

bool Station::secretEnter(const PasswordOutcome &outcome)
{
    AccessLock *lock = lockAsking();
    if (!lock || !lock->fits(outcome))
        return false;
    Control &key = *control(enterKey);
    journalInput("secret enter " + outcome.format());
    lock->take(outcome);
    operate(key, [&key] { key.touch(); });
    // A ВВОД that did not reach the check leaves nothing for the next one.
    lock->take(std::nullopt);
    return true;
}

} // namespace vantor
