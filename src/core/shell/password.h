#pragma once

#include <string>

namespace vantor {

// Passwords as the settings file holds them: an argon2id hash for a password changed on
// the panel, or a clear text written by hand (older files, a technician's reset).
// Throws std::runtime_error for a hash that asks for more memory, passes or lanes than this
// station spends on its own: verifying it could hang the panel or take gigabytes.
bool passwordMatches(const std::string &stored, const std::string &entered);
std::string hashPassword(const std::string &password);

} // namespace vantor
