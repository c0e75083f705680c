#pragma once

#include <string>

namespace vantor {

bool fileExists(const std::string &path);
// False when the file is missing or cannot be read.
bool readWholeFile(const std::string &path, std::string &bytes);
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so a crash leaves either the old or the new file, never half of one. The new file keeps
// the old one's owner and permissions; a symbolic link is written through to its target;
// a read-only file is left as it is and the save fails.
bool writeFileAtomically(const std::string &path, const std::string &bytes);
// Removes the temporary files a save killed half-way left beside `path`.
void removeLeftoverTemporaries(const std::string &path);

} // namespace vantor
