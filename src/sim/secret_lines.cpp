// The lines a journal keeps for the keys of a password: `secret key` for each character
// key, `secret enter OUTCOME` for ВВОД with the outcome of its check. A replay takes them
// as they stand; the panel, where a trainee types, does not.
#include "script_runner.h"

#include "station.h"

namespace vantor {

void ScriptRunner::secret(const std::vector<std::string> &w)
{
    if (m_borrowed)
        throw ScriptError{
            "secret lines replay a recorded session; on the panel a password is typed"};
    if (w.size() == 2 && w[1] == "key") {
        if (!station().secretKey())
            throw ScriptError{"secret key while the keyboard asks for no password"};
        return;
    }
    if (w.size() < 3 || w[1] != "enter")
        throw ScriptError{"secret takes key, or enter and the outcome of the password's check"};
    std::vector<std::string> words(w.begin() + 2, w.end());
    for (std::string &word : words) {
        if (word.starts_with('"'))
            word.erase(0, 1);
    }
    const auto outcome = PasswordOutcome::parse(words);
    if (!outcome)
        throw ScriptError{
            "secret enter takes refused, opened [HASH], stored HASH or failed \"TEXT\""};
    if (!station().secretEnter(*outcome))
        throw ScriptError{"secret enter " + outcome->format()
                          + " answers no password the keyboard asks for"};
}

} // namespace vantor
