#pragma once

#include "records/records.h"

#include <string>
#include <vector>

namespace vantor {

// The sessions of a working directory: those with rows in its Journal.db, oldest first,
// then the recorded folders under sessions/ with none yet (a fresh session: nothing has
// happened in it that the records keep), by name. Throws RecordsError when Journal.db is
// there and cannot be read.
std::vector<SessionInfo> workDirSessions(const std::string &workDir);

} // namespace vantor
