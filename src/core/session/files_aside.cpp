#include "files_aside.h"

#include "session_folder.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace vantor::session {

namespace {

constexpr const char *markerFile = "rebuild.aside";

fs::path asideOf(const fs::path &dir, const char *name)
{
    return dir / (std::string(name) + ".aside");
}

// The marker names the files that were absent: those that a rebuild brings go again.
// It is written first and removed last, so that its presence is what says a rebuild
// has not finished.
std::vector<std::string> absentNames(const fs::path &dir)
{
    std::ifstream in(dir / markerFile, std::ios::binary);
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        for (const char *name : startingFiles) {
            if (line == name)
                names.push_back(line);
        }
    }
    return names;
}

} // namespace

FilesAside::FilesAside(fs::path dir)
    : m_dir(std::move(dir))
{
    // What an earlier rebuild left behind is that rebuild's to put back, before this one
    // sets anything aside.
    putBackAside(m_dir);
    std::ostringstream absent;
    for (const char *name : startingFiles) {
        if (!fs::exists(m_dir / name))
            absent << name << '\n';
    }
    {
        std::ofstream marker(m_dir / markerFile, std::ios::binary | std::ios::trunc);
        marker << absent.str();
        marker.flush();
        if (!marker)
            throw fs::filesystem_error("cannot write", m_dir / markerFile,
                                       std::make_error_code(std::errc::io_error));
    }
    try {
        for (const char *name : startingFiles) {
            if (fs::exists(m_dir / name))
                fs::rename(m_dir / name, asideOf(m_dir, name));
        }
    } catch (const fs::filesystem_error &) {
        putBackAside(m_dir);
        throw;
    }
}

FilesAside::~FilesAside()
{
    if (m_dropped)
        return;
    try {
        putBackAside(m_dir);
    } catch (const fs::filesystem_error &) {
        // Left for the next start, which tries again.
    }
}

void FilesAside::drop()
{
    std::error_code ec;
    // The marker goes first: from then on the new files are the directory's own. They
    // take the modes of those they replace, not the private ones of the session's copies.
    fs::remove(m_dir / markerFile, ec);
    for (const char *name : startingFiles) {
        const fs::file_status aside = fs::status(asideOf(m_dir, name), ec);
        if (fs::exists(aside) && fs::exists(m_dir / name, ec))
            fs::permissions(m_dir / name, aside.permissions(), ec);
        fs::remove(asideOf(m_dir, name), ec);
    }
    m_dropped = true;
}

std::vector<std::string> putBackAside(const fs::path &dir)
{
    std::vector<std::string> putBack;
    if (!fs::exists(dir / markerFile))
        return putBack;
    for (const std::string &name : absentNames(dir))
        fs::remove(dir / name);
    for (const char *name : startingFiles) {
        if (fs::exists(asideOf(dir, name))) {
            fs::rename(asideOf(dir, name), dir / name);
            putBack.emplace_back(name);
        }
    }
    fs::remove(dir / markerFile);
    return putBack;
}

std::string putBackAtStart(const fs::path &dir)
{
    try {
        std::string names;
        for (const std::string &name : putBackAside(dir))
            names += (names.empty() ? "" : " and ") + name;
        if (names.empty())
            return {};
        return names + " put back as before a rebuild that was cut short";
    } catch (const fs::filesystem_error &e) {
        return "files set aside by a rebuild that was cut short cannot be put back: "
            + std::string(e.what());
    }
}

} // namespace vantor::session
