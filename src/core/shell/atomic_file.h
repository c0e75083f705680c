#pragma once

#include <string>

namespace vantor {

bool fileExists(const std::string &path);
// False when the file is missing or cannot be read.
bool readWholeFile(const std::string &path, std::string &bytes);
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so a crash leaves either the old or the new file, never half of one.
bool writeFileAtomically(const std::string &path, const std::string &bytes);

} // namespace vantor
