/*
 * Speaks the service manager's protocol by hand. notify sends a state string as one datagram to
 * the socket that NOTIFY_SOCKET names. watchdogInterval derives a ping period from WATCHDOG_USEC
 * and WATCHDOG_PID, and priorityPrefix gives the journal's syslog level when stderr is the
 * journal. Each reads the environment on its own and needs no call before it. Missing or malformed
 * variables give false, none or "".
 */
#include "service_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantor::service {

namespace {

// A whole decimal number and nothing else; strtoull alone takes "-1" and "12abc".
std::optional<unsigned long long> decimal(const char *text)
{
    // A leading sign or space is refused here, since strtoull would accept it; an empty string
    // fails here too.
    if (text == nullptr || *text < '0' || *text > '9')
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno catches overflow, and *end catches trailing text.
    if (errno != 0 || *end != '\0')
        return std::nullopt;
    return value;
}

bool stderrIsJournal()
{
    const char *stream = std::getenv("JOURNAL_STREAM");
    if (stream == nullptr)
        return false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2)
        return false;
    struct stat status = {};
    // The variable is inherited: a child whose stderr was redirected is no longer the journal.
    return ::fstat(STDERR_FILENO, &status) == 0 && status.st_dev == device
        && status.st_ino == inode;
}

} // namespace

bool notify(std::string_view state)
{
    const char *path = std::getenv("NOTIFY_SOCKET");
    if (path == nullptr || *path == '\0')
        return false;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(path);
    // The name must leave room in sun_path and be either a path or an abstract name; "@x" becomes
    // a zero byte followed by x.
    if (length >= sizeof(address.sun_path) || (path[0] != '/' && path[0] != '@'))
        return false;
    std::memcpy(address.sun_path, path, length);
    // "@name" is a socket in the abstract namespace, whose name starts with a zero byte.
    if (path[0] == '@')
        address.sun_path[0] = '\0';
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The length counts only the name's bytes, with no terminating zero; for an abstract name, a
    // trailing zero would be taken as part of the name.
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + length);
    const ssize_t sent = ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr *>(&address), addressLength);
    ::close(fd);
    return sent == static_cast<ssize_t>(state.size());
}

std::optional<std::chrono::milliseconds> watchdogInterval()
{
    const auto usec = decimal(std::getenv("WATCHDOG_USEC"));
    if (!usec || *usec == 0)
        return std::nullopt;
    if (const char *pid = std::getenv("WATCHDOG_PID")) {
        const auto owner = decimal(pid);
        if (!owner || *owner != static_cast<unsigned long long>(::getpid()))
            return std::nullopt;
    }
    // WATCHDOG_USEC=30000000 gives 15000 ms; any value under 2000 divides to 0 ms and is raised to
    // 1 ms.
    const auto half = std::chrono::milliseconds(*usec / 2000);
    return std::max(half, std::chrono::milliseconds(1));
}

const char *priorityPrefix(Priority priority)
{
    // Checked once, on the first call; a later change to stderr is not seen.
    static const bool journal = stderrIsJournal();
    if (!journal)
        return "";
    switch (priority) {
    case Priority::Error:
        return "<3>";
    case Priority::Warning:
        return "<4>";
    case Priority::Notice:
        return "<5>";
    case Priority::Info:
        return "<6>";
    }
    return "";
}

} // namespace vantor::service
