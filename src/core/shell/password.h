#pragma once

#include <string>

namespace vantor {

// Passwords as the settings file holds them: an argon2id hash for a password changed on
// the panel, or a clear text written by hand (older files, a technician's reset).
// Throws std::runtime_error for a hash that asks for more memory, passes or lanes than
// libsodium's interactive limits: verifying it could hang the panel or take gigabytes.
bool passwordMatches(const std::string &stored, const std::string &entered);
// A hash with the station's own costs, which a check runs on the window thread.
std::string hashPassword(const std::string &password);
// True for a hash made with other costs than `hashPassword` uses now: once it has matched,
// it is worth storing again as `hashPassword` makes it. A clear text is left as written.
bool passwordNeedsRehash(const std::string &stored);

} // namespace vantor
