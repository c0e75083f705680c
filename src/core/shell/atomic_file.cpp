#include "atomic_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

bool fileExists(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0;
}

bool readWholeFile(const std::string &path, std::string &bytes)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    bytes = buffer.str();
    return !in.bad();
}

namespace {

// The file a save replaces: a symbolic link is written through to its target, so that
// the target is replaced in its own directory and the link stays a link.
std::string replacedFile(const std::string &path)
{
    struct stat st
    {
    };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return path; // a dangling link: replaced by the file itself
    std::string target = resolved;
    std::free(resolved);
    return target;
}

std::string directoryOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// So that the rename itself survives a power cut.
void syncDirectory(const std::string &dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeFileAtomically(const std::string &path, const std::string &bytes)
{
    const std::string target = replacedFile(path);
    struct stat old
    {
    };
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A file made read-only is not replaced, whoever runs the station.
    if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return false;

    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The new file keeps the owner and the permissions of the one it replaces.
    ok = ok && ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644) == 0;
    if (ok && exists) {
        struct stat made
        {
        };
        ok = ::fstat(fd, &made) == 0
            && ((made.st_uid == old.st_uid && made.st_gid == old.st_gid)
                || ::fchown(fd, old.st_uid, old.st_gid) == 0);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(directoryOf(target));
    return true;
}

void removeLeftoverTemporaries(const std::string &path)
{
    const std::string target = replacedFile(path);
    const std::string dir = directoryOf(target);
    const std::string prefix = nameOf(target) + ".";
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return;
    // Exactly what mkstemp makes of "<name>.XXXXXX", and only regular files.
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool random = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i)
            random = random && std::isalnum(static_cast<unsigned char>(name[i]));
        struct stat st
        {
        };
        std::string file = dir;
        file += '/';
        file += name;
        if (random && ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(file.c_str());
    }
    ::closedir(d);
}

} // namespace vantor
