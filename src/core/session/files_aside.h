#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vantor::session {

// The working directory's starting files moved aside, as they are, while a rebuild puts
// other ones in their place: `Vantor.ini.aside`, `Recepts.edb.aside`, and `rebuild.aside`
// naming those that were absent. Put back when the rebuild fails; dropped once it stands.
// A process that dies meanwhile leaves them for `putBackAside` at its next start.
class FilesAside
{
public:
    // Throws std::filesystem::filesystem_error when the files cannot be moved.
    explicit FilesAside(std::filesystem::path dir);
    FilesAside(const FilesAside &) = delete;
    FilesAside &operator=(const FilesAside &) = delete;
    ~FilesAside();
    // The rebuild stands: what was set aside goes.
    void drop();

private:
    std::filesystem::path m_dir;
    bool m_dropped = false;
};

// Files left aside in `dir` by a rebuild that was cut short are put back, and what that
// rebuild put in their place goes. Returns the names put back (empty when there were none).
// Throws std::filesystem::filesystem_error when they cannot be put back.
std::vector<std::string> putBackAside(const std::filesystem::path &dir);
// The same at a program's start: what was put back, or why it could not be, as a line for
// the user; empty when nothing was left aside.
std::string putBackAtStart(const std::filesystem::path &dir);

} // namespace vantor::session
