// Stands in for systemd's notification socket: binds a datagram socket at the path given and
// prints each message it receives on a line of its own, after the time since boot in
// milliseconds (the clock of /proc/uptime), until it is ended.

#include <cstdio>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: notify-listener SOCKET_PATH\n");
        return 2;
    }
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", argv[1]);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        std::perror("notify-listener");
        return 1;
    }
    char message[4096];
    for (;;) {
        const ssize_t size = ::recv(fd, message, sizeof message, 0);
        if (size < 0)
            continue;
        timespec now = {};
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        std::printf("%lld %.*s\n",
                    static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000,
                    static_cast<int>(size), message);
        std::fflush(stdout);
    }
}
