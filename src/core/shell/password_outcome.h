#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantor {

// What ВВОД comes to while the keyboard asks for a password, decided before it acts. The
// journal keeps this in place of the password (`secret enter OUTCOME`), and a replay takes
// it as it stands, so that it reaches the same end without knowing the password.
struct PasswordOutcome
{
    enum class Kind { refused, opened, stored, failed };
    Kind kind = Kind::refused;
    // opened: the lock's hash made again at today's costs (empty: kept as it is);
    // stored: the new password's hash.
    std::string hash;
    // failed: what the check or the hashing raised, for the error box.
    std::string error;

    // "refused", "opened", "opened HASH", "stored HASH" or "failed \"TEXT\"".
    std::string format() const;
    // The words after "secret enter", a quoted text given without its quotes; empty for
    // anything that is not an outcome.
    static std::optional<PasswordOutcome> parse(const std::vector<std::string> &words);
};

} // namespace vantor
