#include "journal.h"

#include "../file_message.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor {

Journal::Journal(std::string path)
    : m_path(std::move(path))
{
}

Journal::~Journal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Journal::beginStation(std::int64_t stationMs)
{
    m_base = m_last - stationMs;
}

void Journal::continueAt(std::int64_t sessionMs, std::int64_t stationMs)
{
    // Opened again at the next line: the file itself has been replaced.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_last = sessionMs;
    m_base = sessionMs - stationMs;
}

std::string Journal::record(std::int64_t stationMs, const std::string &line)
{
    if (m_broken)
        return {};
    if (m_fd < 0) {
        m_fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        // The owner's alone, whatever the umask or the file before made of it.
        if (m_fd < 0 || ::fchmod(m_fd, 0600) != 0)
            return fail(std::strerror(errno));
    }
    m_last = sessionTime(stationMs);
    // One write per line: appended whole, and out of this process at once.
    const std::string text = std::to_string(m_last) + ' ' + line + '\n';
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? std::strerror(errno) : "nothing written");
        done += static_cast<std::size_t>(n);
    }
    return {};
}

std::string Journal::fail(const std::string &reason)
{
    m_broken = true;
    return fileMessage(
        "Журнал сеанса не записывается (" + reason + "); станция работает дальше без него", m_path);
}

std::string scriptSeconds(long long ms)
{
    std::string text = std::to_string(ms / 1000);
    if (const long long part = ms % 1000) {
        std::string fraction = std::to_string(1000 + part).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text;
}

} // namespace vantor
