#pragma once

// What the fuzz targets share: a working directory emptied for every input, so that no
// input runs on what an earlier one left behind, and the settings file's round trip.
#include "shell/cp1251.h"
#include "shell/settings.h"
#include "shell/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantor::fuzz {

// A failed property: libFuzzer takes the abort for a crash and keeps the input.
[[noreturn]] inline void fail(const std::string &what)
{
    std::fprintf(stderr, "property failed: %s\n", what.c_str());
    std::abort();
}

inline void check(bool holds, const char *what)
{
    if (!holds)
        fail(what);
}

// Bytes as C string literal text, so that a failure message shows what was there.
inline std::string shown(const std::string &bytes)
{
    std::string out = "\"";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        }
    }
    return out + "\"";
}

// The process's own directory, emptied at every call and removed at exit.
inline const std::string &freshDir()
{
    struct Dir
    {
        std::string path;
        Dir()
        {
            std::string pattern
                = (std::filesystem::temp_directory_path() / "vantor-fuzz-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                fail("no temporary directory");
            path = pattern;
        }
        ~Dir()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
        Dir(const Dir &) = delete;
        Dir &operator=(const Dir &) = delete;
    };
    static const Dir dir;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path))
        std::filesystem::remove_all(entry.path());
    return dir.path;
}

inline void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every value of the settings, one per line, for comparing two loads.
inline std::string describe(const Settings &settings)
{
    std::string out;
    for (const int v : settings.OvenSetPoints)
        out += std::to_string(v) + ' ';
    for (const int v : {settings.ZeroWeight, settings.ReferenceWeight, settings.ReferenceValue,
                        settings.Delta, settings.DeltaX})
        out += std::to_string(v) + ' ';
    out += "\nPassW=" + shown(settings.CalibrationPassword) + "\nPass="
        + shown(settings.RecipePassword) + "\nServicePass=" + shown(settings.ServicePassword)
        + "\nunread=" + std::to_string(settings.passwordsUnread);
    RunRecord run = settings.run;
    for (const RunField &f : runFields()) {
        out += '\n';
        out += f.key;
        out += '=';
        out += f.kind == RunField::Kind::text ? shown(f.text(run)) : std::to_string(f.number(run));
    }
    return out;
}

// The file at `path` is loaded, what was loaded is saved, and the file is loaded again:
// the second load gives what the first gave. A file saved as UTF-8 is written back in
// Windows-1251, so there each character without a Windows-1251 byte comes back as '?'.
// A second save and load change nothing at all.
inline void checkSettingsRoundTrip(const std::string &path)
{
    const std::string original = readFile(path);
    const bool utf8 = original.starts_with("\xEF\xBB\xBF") || isNonAsciiUtf8(original);
    const SettingsFile file(path);
    std::vector<std::string> problems;
    Settings first = file.load(problems);
    check(!first.passwordsUnread, "a readable file is reported unreadable");
    if (!file.save(first))
        fail("save failed");
    const Settings second = file.load(problems);
    if (utf8) {
        // What the save wrote for each text, read back as Windows-1251.
        const auto written = [](std::string &text) { text = cp1251ToUtf8(utf8ToCp1251(text)); };
        written(first.CalibrationPassword);
        written(first.RecipePassword);
        written(first.ServicePassword);
        for (const RunField &f : runFields()) {
            if (f.kind == RunField::Kind::text)
                written(f.text(first.run));
        }
    }
    if (describe(first) != describe(second))
        fail("loaded, saved and loaded again differs:\n" + describe(first) + "\n--- then\n"
             + describe(second));
    if (!file.save(second))
        fail("second save failed");
    if (describe(file.load(problems)) != describe(second))
        fail("a second save changed what is loaded");
}

} // namespace vantor::fuzz
