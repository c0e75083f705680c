#include "server.h"

#include "register_map.h"
#include "station.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantor::modbus {

namespace {

// Bytes taken from one client per turn, room for a few maximal frames or some eighty
// minimal ones: a flooding client waits in its own socket while the others, and the
// panel, have their turn.
constexpr std::size_t readChunk = 1024;
// The function code follows the MBAP header.
constexpr std::size_t functionAt = FrameReader::headerLength;

bool setFlags(int socket)
{
    const int flags = ::fcntl(socket, F_GETFL);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0
        && ::fcntl(socket, F_SETFD, FD_CLOEXEC) == 0;
}

bool isWrite(int function)
{
    return function == MODBUS_FC_WRITE_SINGLE_COIL || function == MODBUS_FC_WRITE_MULTIPLE_COILS;
}

bool isRead(int function)
{
    return function == MODBUS_FC_READ_COILS || function == MODBUS_FC_READ_DISCRETE_INPUTS
        || function == MODBUS_FC_READ_INPUT_REGISTERS;
}

// Whether the PDU has the length its function asks for: address and quantity (or value),
// and for several coils their byte count and that many bytes.
bool wellFormed(const std::vector<std::uint8_t> &frame)
{
    const std::size_t pdu = frame.size() - functionAt;
    if (frame[functionAt] != MODBUS_FC_WRITE_MULTIPLE_COILS)
        return pdu == 5;
    if (pdu < 6)
        return false;
    const unsigned quantity = frame[functionAt + 3] << 8 | frame[functionAt + 4];
    const unsigned bytes = frame[functionAt + 5];
    return pdu == 6 + bytes && bytes == (quantity + 7) / 8;
}

unsigned wordAt(const std::vector<std::uint8_t> &frame, std::size_t at)
{
    return frame[at] << 8 | frame[at + 1];
}

// The exception a well-formed request gets for its quantity, value or addresses; 0 when it
// is served. libmodbus answers a quantity or a coil value out of range only after sleeping
// its response timeout (half a second, on the panel's thread) and throwing away what the
// client sent next, so no such request reaches it: they are refused here, as it would
// refuse them.
int refusal(const std::vector<std::uint8_t> &frame)
{
    const unsigned address = wordAt(frame, functionAt + 1);
    const unsigned quantity = wordAt(frame, functionAt + 3); // a single coil's value
    const auto within = [&](unsigned most, std::size_t count) -> int {
        if (quantity < 1 || quantity > most)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
        return address + quantity > count ? MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS : 0;
    };
    const std::size_t coils = static_cast<std::size_t>(coilCount());
    switch (frame[functionAt]) {
    case MODBUS_FC_READ_COILS:
        return within(MODBUS_MAX_READ_BITS, coils);
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        return within(MODBUS_MAX_READ_BITS, discreteInputCount);
    case MODBUS_FC_READ_INPUT_REGISTERS:
        return within(MODBUS_MAX_READ_REGISTERS, inputRegisters().size());
    case MODBUS_FC_WRITE_SINGLE_COIL:
        if (address >= coils)
            return MODBUS_EXCEPTION_ILLEGAL_DATA_ADDRESS;
        return quantity == 0xFF00 || quantity == 0 ? 0 : MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE;
    default:
        return within(MODBUS_MAX_WRITE_BITS, coils);
    }
}

} // namespace

Server::Server(Endpoint endpoint, Limits limits, std::function<Clock::time_point()> now)
    : m_endpoint(std::move(endpoint))
    , m_limits(limits)
    , m_now(std::move(now))
{
}

Server::~Server()
{
    while (!m_clients.empty())
        drop(m_clients.begin()->first);
    if (m_listening >= 0)
        ::close(m_listening);
    // The sockets are closed here; the context only lent them to libmodbus.
    if (m_context)
        modbus_free(m_context);
    if (m_mapping)
        modbus_mapping_free(m_mapping);
}

bool Server::listen(std::string &error)
{
    m_context = modbus_new_tcp_pi(m_endpoint.host.c_str(), m_endpoint.port.c_str());
    if (!m_context) {
        error = std::string("cannot serve Modbus TCP: ") + modbus_strerror(errno);
        return false;
    }
    m_mapping = modbus_mapping_new(coilCount(), discreteInputCount, 0,
                                   static_cast<int>(inputRegisters().size()));
    if (!m_mapping) {
        error = std::string("cannot serve Modbus TCP: ") + modbus_strerror(errno);
        return false;
    }
    // Room for as many waiting connections as clients are served.
    m_listening = modbus_tcp_pi_listen(m_context, static_cast<int>(m_limits.maxClients));
    if (m_listening < 0) {
        error = "cannot listen on " + m_endpoint.host + ":" + m_endpoint.port + ": "
            + modbus_strerror(errno);
        return false;
    }
    // A client gone between the wake-up and the accept must not block the accept.
    if (!setFlags(m_listening)) {
        error = std::string("cannot listen: ") + std::strerror(errno);
        return false;
    }
    return true;
}

std::string Server::address() const
{
    sockaddr_storage bound = {};
    socklen_t length = sizeof bound;
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (::getsockname(m_listening, reinterpret_cast<sockaddr *>(&bound), &length) != 0
        || ::getnameinfo(reinterpret_cast<sockaddr *>(&bound), length, host, sizeof host, port,
                         sizeof port, NI_NUMERICHOST | NI_NUMERICSERV)
            != 0)
        return m_endpoint.host + ":" + m_endpoint.port;
    if (bound.ss_family == AF_INET6)
        return "[" + std::string(host) + "]:" + port;
    return std::string(host) + ":" + port;
}

std::vector<int> Server::clientSockets() const
{
    std::vector<int> sockets;
    for (const auto &entry : m_clients)
        sockets.push_back(entry.first);
    return sockets;
}

int Server::accept()
{
    int listening = m_listening;
    const int socket = modbus_tcp_pi_accept(m_context, &listening);
    if (socket < 0)
        return -1;
    // Answers go out as they are made: Nagle's algorithm would hold an answer back until
    // the client acknowledged the one before, which a client that sends its requests
    // without waiting does only after its delayed-acknowledgement timer.
    const int noDelay = 1;
    if (m_clients.size() >= m_limits.maxClients || !setFlags(socket)
        || ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) != 0) {
        ::close(socket);
        return -1;
    }
    m_clients[socket].lastRequest = m_now();
    return socket;
}

void Server::serve(int socket)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    Client &client = found->second;
    std::array<std::uint8_t, readChunk> bytes;
    const ssize_t got = ::recv(socket, bytes.data(), bytes.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (got <= 0) {
        drop(socket);
        return;
    }
    client.reader.append({bytes.data(), static_cast<std::size_t>(got)});
    for (auto frame = client.reader.next(); !frame.empty(); frame = client.reader.next()) {
        client.lastRequest = m_now();
        client.partSince.reset();
        if (!answer(socket, frame)) {
            drop(socket);
            return;
        }
    }
    if (client.reader.broken()) {
        drop(socket);
        return;
    }
    if (client.reader.holdsPart() && !client.partSince)
        client.partSince = m_now();
}

bool Server::answer(int socket, const std::vector<std::uint8_t> &frame)
{
    modbus_set_socket(m_context, socket);
    const int function = frame[functionAt];
    // Codes from 0x80 are exception answers, which only a server sends; no exception can
    // answer one (its code with the exception bit is itself), so the client is dropped.
    if (function >= 0x80)
        return false;
    if (!isRead(function) && !isWrite(function))
        return refuse(frame, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    if (isWrite(function) && !m_access.writable)
        return refuse(frame, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
    if (!wellFormed(frame))
        return refuse(frame, MODBUS_EXCEPTION_ILLEGAL_DATA_VALUE);
    if (const int exception = refusal(frame))
        return refuse(frame, exception);
    Station *station = m_access.station ? m_access.station() : nullptr;
    if (!station)
        return refuse(frame, MODBUS_EXCEPTION_SLAVE_OR_SERVER_FAILURE);
    return reply(frame, *station);
}

// The tables are filled from the station as it stands now, and libmodbus answers from
// them and writes coils into the table.
bool Server::reply(const std::vector<std::uint8_t> &frame, Station &station)
{
    const int length = static_cast<int>(frame.size());
    switch (frame[functionAt]) {
    case MODBUS_FC_READ_INPUT_REGISTERS:
        readInputRegisters(station,
                           {m_mapping->tab_input_registers,
                            static_cast<std::size_t>(m_mapping->nb_input_registers)});
        return modbus_reply(m_context, frame.data(), length, m_mapping) >= 0;
    case MODBUS_FC_READ_DISCRETE_INPUTS:
        readDiscreteInputs(
            station,
            {m_mapping->tab_input_bits, static_cast<std::size_t>(m_mapping->nb_input_bits)});
        return modbus_reply(m_context, frame.data(), length, m_mapping) >= 0;
    default: {
        const std::span<std::uint8_t> coils(m_mapping->tab_bits,
                                            static_cast<std::size_t>(m_mapping->nb_bits));
        readCoils(station, coils);
        const std::vector<std::uint8_t> before(coils.begin(), coils.end());
        const bool sent = modbus_reply(m_context, frame.data(), length, m_mapping) >= 0;
        switchMalfunctions(station, before);
        return sent;
    }
    }
}

// The coils that a write changed switch their malfunctions, in address order, as one
// event; a coil written with the value it had changes nothing.
void Server::switchMalfunctions(Station &station, const std::vector<std::uint8_t> &before)
{
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if ((m_mapping->tab_bits[i] != 0) != (before[i] != 0))
            changed.push_back(i);
    }
    if (changed.empty())
        return;
    const auto change = [&] {
        for (const std::size_t i : changed)
            station.malfunction(std::string(Malfunctions::names[i]), m_mapping->tab_bits[i] != 0);
    };
    if (m_access.event)
        m_access.event(change);
    else
        change();
}

bool Server::refuse(const std::vector<std::uint8_t> &frame, int exception)
{
    return modbus_reply_exception(m_context, frame.data(), static_cast<unsigned>(exception)) >= 0;
}

void Server::drop(int socket)
{
    if (m_closing)
        m_closing(socket);
    ::close(socket);
    m_clients.erase(socket);
}

std::optional<std::chrono::milliseconds> Server::expire()
{
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    const Clock::time_point now = m_now();
    std::optional<milliseconds> next;
    std::vector<int> late;
    for (const auto &[socket, client] : m_clients) {
        const Clock::time_point due = client.partSince
            ? std::min(*client.partSince + m_limits.partFrame, client.lastRequest + m_limits.idle)
            : client.lastRequest + m_limits.idle;
        if (due <= now) {
            late.push_back(socket);
            continue;
        }
        // Rounded up, so that a wake-up at that time finds the client late.
        const milliseconds left = duration_cast<milliseconds>(due - now) + milliseconds(1);
        next = next ? std::min(*next, left) : left;
    }
    for (const int socket : late)
        drop(socket);
    return next;
}

void Server::serveFor(std::chrono::milliseconds timeout)
{
    if (const auto due = expire())
        timeout = std::min(timeout, *due);
    std::vector<pollfd> watched{{m_listening, POLLIN, 0}};
    for (const auto &entry : m_clients)
        watched.push_back({entry.first, POLLIN, 0});
    const int ready = ::poll(watched.data(), watched.size(),
                             static_cast<int>(std::max<long long>(timeout.count(), 0)));
    if (ready > 0) {
        for (std::size_t i = 1; i < watched.size(); ++i) {
            if (watched[i].revents != 0)
                serve(watched[i].fd);
        }
        if (watched[0].revents != 0)
            accept();
    }
    expire();
}

} // namespace vantor::modbus
