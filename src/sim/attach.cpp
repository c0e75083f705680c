/*
 * Feeds a script, line by line, to a running station over a Unix socket in the given directory and
 * copies each answer to `out`. Each line that is sent waits for exactly one newline-ended answer
 * before the next one goes. An "ok" answer continues, an expectation failure is remembered and
 * also continues, and any other answer stops the run. The result is 0 when everything passed, 1
 * when an expectation failed, and 2 for a connection problem or any other error.
 */
#include "attach.h"

#include "script_runner.h"

#include <cerrno>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantor {

namespace {

// Even a long jump of the plant's time is answered well within this.
constexpr int answerSeconds = 120;

// A line that splits into no words is not sent; a line that cannot be split is sent anyway so the
// station's own answer names the problem.
bool skipped(const std::string &line)
{
    try {
        return splitScriptLine(line).empty();
    } catch (const std::invalid_argument &) {
        return false; // the station says what is wrong with it
    }
}

// Owns the socket and closes it on destruction, so every return from attach closes it; copying is
// deleted so the descriptor is never closed twice.
class Connection
{
public:
    explicit Connection(int fd)
        : m_fd(fd)
    {
    }
    ~Connection() { ::close(m_fd); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool send(const std::string &line)
    {
        const std::string data = line + '\n';
        for (std::size_t sent = 0; sent < data.size();) {
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; a partial
            // send loops until every byte is out.
            const ssize_t n = ::send(m_fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    bool receive(std::string &line)
    {
        for (;;) {
            // Bytes after the first newline stay buffered for the next call, and a line split
            // across several recvs is assembled here.
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            // A closed peer (0) or a failed or timed-out recv ends the read with false.
            if (n <= 0)
                return false;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
};

} // namespace

int attach(const std::string &dir, std::istream &script, std::ostream &out, std::ostream &err)
{
    const std::string path = dir + "/" + controlSocketName;
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, which the zeroed address supplies, hence >=.
    if (path.size() >= sizeof address.sun_path) {
        err << "vantor-sim: " << path << ": the path is too long for a socket\n";
        return 2;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        err << "vantor-sim: " << std::strerror(errno) << '\n';
        return 2;
    }
    Connection station(fd);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        err << "vantor-sim: no station listens in " << dir << " (" << path << ": "
            << std::strerror(errno) << ")\n";
        return 2;
    }
    // With this receive timeout, a silent station makes recv fail after 120 s, so receive returns
    // false and the line is reported as unanswered.
    timeval timeout = {answerSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    bool failed = false;
    std::string line;
    std::string answer;
    // `number` counts every script line, skipped ones included, so messages point to the script's
    // own line.
    for (int number = 1; std::getline(script, line); ++number) {
        if (skipped(line))
            continue;
        if (!station.send(line) || !station.receive(answer)) {
            err << "vantor-sim: line " << number << ": the station in " << dir
                << " did not answer\n";
            return 2;
        }
        out << answer << '\n';
        // "ok" or "ok 42" continues, but "okay" does not.
        if (answer == "ok" || answer.starts_with("ok "))
            continue;
        if (answer.starts_with("error: expect failed: ")) {
            failed = true;
            continue;
        }
        err << "vantor-sim: stopped at line " << number << '\n';
        return 2;
    }
    return failed ? 1 : 0;
}

} // namespace vantor
