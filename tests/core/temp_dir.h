/*
 * Gives each test its own working directory. The constructor makes a uniquely named directory
 * under the system temporary directory, and file() builds paths inside it. write() and read() move
 * raw bytes in binary mode, and the destructor restores owner permissions on the directory before
 * deleting the whole tree. Copying is disabled so that only one object ever removes the directory.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vantor::test {

// A fresh working directory for one test, removed afterwards.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vantor-test-XXXXXX").string();
        // mkdtemp overwrites the trailing XXXXXX in place, which is why pattern must be a writable
        // buffer.
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        // Owner permissions are added back to the directory first, so a test that took them away
        // does not stop its contents from being removed.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        // The error_code overloads keep the destructor from throwing.
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return m_path; }
    std::string file(const std::string &name) const { return m_path + "/" + name; }

    void write(const std::string &name, const std::string &bytes) const
    {
        // The temporary stream is flushed and closed at the end of the statement, so a read right
        // after sees the bytes.
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string &name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream s;
        // Copies the whole file, byte for byte, into the string.
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_path;
};

} // namespace vantor::test
