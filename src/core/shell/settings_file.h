#pragma once

#include "settings.h"

#include <string>
#include <vector>

namespace vantor {

// `Vantor.ini`: read once at start-up, written once at shutdown, Windows-1251 on disk.
class SettingsFile
{
public:
    explicit SettingsFile(std::string path)
        : m_path(std::move(path))
    {
    }
    const std::string &path() const { return m_path; }

    // A missing file, section or key, or a value that is no number, gives the default.
    // Lines that are neither a section nor a key are reported in `problems` and kept; so
    // are a file that is there but cannot be read, and one saved as UTF-8.
    Settings load(std::vector<std::string> &problems) const;

    // Writes the keys in place into the file as it is on disk now and replaces the file
    // atomically. On failure returns false with the old file untouched.
    bool save(const Settings &values) const;

private:
    std::string m_path;
};

} // namespace vantor
