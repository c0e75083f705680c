#pragma once

#include <iosfwd>
#include <string>

namespace vantor {

// The running panel's control socket, in its working directory.
inline constexpr const char *controlSocketName = "vantor.sock";

// Sends a script, a line at a time, to the station running in `dir` over its control
// socket and prints each answer on `out`; blank and comment lines stay here, as a script
// skips them. Returns 0 when every line was answered "ok", 1 when an expect failed, 2 on
// an error answer (the script stops there) or when no station answers in `dir`.
int attach(const std::string &dir, std::istream &script, std::ostream &out, std::ostream &err);

} // namespace vantor
