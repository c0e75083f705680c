/*
 * Lays out a recorded session's folder on disk. makeDated picks an unused folder under sessions/,
 * begin makes a folder private and copies the starting files into it, and keepPrivate sets
 * owner-only modes on each folder and file they write.
 */
#include "session_folder.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace vantor::session {

void keepPrivate(const fs::path &path)
{
    // A directory needs the execute bit to be entered, so it gets owner_all, while a file gets
    // read and write only.
    const fs::perms mode = fs::is_directory(path) ? fs::perms::owner_all
                                                  : fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(path, mode, fs::perm_options::replace);
}

void copyStartingFiles(const fs::path &from, const fs::path &to)
{
    for (const char *name : startingFiles) {
        // Removing a file that is absent in `from` keeps `to` matching it, so copying over an
        // older folder leaves no stale file behind.
        if (!fs::exists(from / name)) {
            fs::remove(to / name);
            continue;
        }
        fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing);
        keepPrivate(to / name);
    }
}

std::string begin(const std::string &workDir, const std::string &folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        throw std::runtime_error("cannot make the session folder " + folder + ": " + ec.message());
    const fs::path journal = fs::path(folder) / journalFile;
    // A journal already in the folder stops begin before anything is copied, so the earlier
    // recording is left as it was.
    if (fs::exists(journal, ec))
        throw std::runtime_error(folder + " already holds a recorded session");
    try {
        keepPrivate(folder);
        copyStartingFiles(workDir, folder);
    } catch (const fs::filesystem_error &e) {
        throw std::runtime_error("cannot copy the starting files into the session folder " + folder
                                 + ": " + e.what());
    }
    return journal.string();
}

std::string makeDated(const std::string &workDir, std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const fs::path sessions = fs::path(workDir) / "sessions";
    std::error_code ec;
    fs::create_directories(sessions, ec);
    if (!ec)
        fs::permissions(sessions, fs::perms::owner_all, fs::perm_options::replace, ec);
    if (ec)
        throw std::runtime_error("cannot make " + sessions.string() + ": " + ec.message());
    // create_directory is false for a name that is taken: two starts in one second.
    for (int n = 1; n < 1000; ++n) {
        std::string name = stamp;
        if (n > 1)
            name.append("-").append(std::to_string(n));
        const fs::path folder = sessions / name;
        if (fs::create_directory(folder, ec))
            return folder.string();
        if (ec)
            throw std::runtime_error("cannot make " + folder.string() + ": " + ec.message());
    }
    throw std::runtime_error("no free session folder name under " + sessions.string());
}

} // namespace vantor::session
