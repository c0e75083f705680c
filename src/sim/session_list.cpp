/*
 * Lists a working directory's sessions: first the rows read from its Journal.db, then each folder
 * under sessions/ that holds a journal file but has no row with the same id, sorted by folder name
 * and appended after the database's own list.
 */
#include "session_list.h"

#include "records/journal_db_reader.h"
#include "session/session_folder.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vantor {

std::vector<SessionInfo> workDirSessions(const std::string &workDir)
{
    std::vector<SessionInfo> sessions
        = JournalDbReader((fs::path(workDir) / records::fileName).string()).sessions();
    std::vector<SessionInfo> fresh;
    std::error_code ec;
    // Given `ec`, a missing or unreadable sessions/ folder leaves the loop empty instead of
    // throwing, so only the Journal.db read can fail here.
    for (const auto &entry : fs::directory_iterator(fs::path(workDir) / "sessions", ec)) {
        const std::string id = entry.path().filename().string();
        const bool recorded = fs::exists(entry.path() / session::journalFile, ec);
        if (recorded && std::none_of(sessions.begin(), sessions.end(), [&](const SessionInfo &s) {
                return s.id == id;
            }))
            fresh.push_back({id, {}, 0, 0});
    }
    std::sort(fresh.begin(), fresh.end(),
              [](const SessionInfo &a, const SessionInfo &b) { return a.id < b.id; });
    sessions.insert(sessions.end(), fresh.begin(), fresh.end());
    return sessions;
}

} // namespace vantor
