/*
 * Tests service::notify and service::watchdogInterval purely through the process environment.
 * ManagerSocket binds a non-blocking datagram socket and points NOTIFY_SOCKET at it, so each
 * notification can be read back in the order it was sent. The other tests set or unset
 * NOTIFY_SOCKET, WATCHDOG_USEC and WATCHDOG_PID case by case and unset them at the end, because
 * the environment is shared by the whole test process.
 */
#include "service_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace service = vantor::service;

// A datagram socket standing in for systemd's: bound at NAME ("@…" in the abstract
// namespace), NOTIFY_SOCKET naming it while the test runs.
class ManagerSocket
{
public:
    explicit ManagerSocket(const std::string &name)
        : m_fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        // The address is zeroed and one byte is kept back, so a path name always ends in a NUL.
        name.copy(address.sun_path, sizeof(address.sun_path) - 1);
        // A leading '@' becomes a NUL byte, which puts the name in Linux's abstract namespace.
        if (name[0] == '@')
            address.sun_path[0] = '\0';
        // The length counts exactly the name's bytes, because an abstract name is all the bytes
        // the length covers, trailing zeros included.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
        // A failed bind is recorded rather than thrown, so the test can assert on it.
        m_bound = ::bind(m_fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
        ::setenv("NOTIFY_SOCKET", name.c_str(), 1);
    }
    // Unsetting here keeps later tests from sending to a socket that is closed.
    ~ManagerSocket()
    {
        ::unsetenv("NOTIFY_SOCKET");
        ::close(m_fd);
    }
    // Not copyable: each object owns the descriptor and the environment variable.
    ManagerSocket(const ManagerSocket &) = delete;
    ManagerSocket &operator=(const ManagerSocket &) = delete;

    bool bound() const { return m_bound; }
    // The next datagram, or nothing when none is waiting.
    std::optional<std::string> received() const
    {
        char buffer[256];
        // The socket is non-blocking, so an empty queue makes recv fail at once; a datagram longer
        // than 256 bytes is cut short.
        const ssize_t size = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (size < 0)
            return std::nullopt;
        return std::string(buffer, static_cast<std::size_t>(size));
    }

private:
    int m_fd;
    bool m_bound = false;
};

TEST(ServiceNotify, EachStateIsOneDatagramOnAPathOrAnAbstractSocket)
{
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("notify-test-" + std::to_string(::getpid()));
    // The directory and the abstract name carry the process id, so test runs at the same time do
    // not share a socket.
    std::filesystem::create_directory(dir);
    const std::string abstractName = "@vantor-notify-test-" + std::to_string(::getpid());
    for (const std::string &name : {(dir / "notify").string(), abstractName}) {
        SCOPED_TRACE(name);
        const ManagerSocket manager(name);
        ASSERT_TRUE(manager.bound());
        EXPECT_TRUE(service::notify("READY=1"));
        EXPECT_TRUE(service::notify("WATCHDOG=1"));
        // Each message must come back as its own datagram, in the order it was sent.
        EXPECT_EQ(manager.received(), "READY=1");
        EXPECT_EQ(manager.received(), "WATCHDOG=1");
        EXPECT_EQ(manager.received(), std::nullopt);
    }
    std::filesystem::remove_all(dir);
}

TEST(ServiceNotify, WithoutAManagerNothingIsSent)
{
    // With its leading '/' the path is one byte longer than sun_path can hold.
    const std::string tooLong = "/" + std::string(sizeof(sockaddr_un::sun_path), 'x');
    // Null stands for an unset variable; the other cases are an empty value, a relative path, a
    // path that does not exist and one too long to bind.
    for (const char *socket : {static_cast<const char *>(nullptr), "", "relative/notify",
                               "/nonexistent/notify", tooLong.c_str()}) {
        SCOPED_TRACE(socket ? socket : "(unset)");
        if (socket)
            ::setenv("NOTIFY_SOCKET", socket, 1);
        else
            ::unsetenv("NOTIFY_SOCKET");
        EXPECT_FALSE(service::notify("READY=1"));
    }
    ::unsetenv("NOTIFY_SOCKET");
}

TEST(ServiceWatchdog, PingsAtHalfThePeriodForThisProcessOnly)
{
    const std::string self = std::to_string(::getpid());
    // Any pid other than this process stands for a watchdog meant for someone else.
    const std::string other = std::to_string(::getpid() + 1);
    struct Case
    {
        const char *usec;
        const char *pid;
        std::optional<std::chrono::milliseconds> interval;
    };
    // 20000000 microseconds is 20 s, halved to 10 s; 1500 microseconds halves to 750 and must
    // round up to 1 ms.
    const Case cases[] = {
        {nullptr, nullptr, std::nullopt}, // no watchdog
        {"20000000", nullptr, 10s}, // systemd's WatchdogSec=20
        {"20000000", self.c_str(), 10s}, // meant for this process
        {"20000000", other.c_str(), std::nullopt}, // meant for another: a child of ours
        {"20000000", "12x", std::nullopt},
        {"1500", nullptr, 1ms}, // never a timer of 0 ms, which would spin
        {"0", nullptr, std::nullopt},
        {"-20000000", nullptr, std::nullopt},
        {"20s", nullptr, std::nullopt},
        {"", nullptr, std::nullopt},
        {"99999999999999999999999", nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.usec ? c.usec : "(unset)") + " pid "
                     + (c.pid ? c.pid : "(unset)"));
        if (c.usec)
            ::setenv("WATCHDOG_USEC", c.usec, 1);
        else
            ::unsetenv("WATCHDOG_USEC");
        if (c.pid)
            ::setenv("WATCHDOG_PID", c.pid, 1);
        else
            ::unsetenv("WATCHDOG_PID");
        EXPECT_EQ(service::watchdogInterval(), c.interval);
    }
    ::unsetenv("WATCHDOG_USEC");
    ::unsetenv("WATCHDOG_PID");
}

} // namespace
