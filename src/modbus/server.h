#pragma once

#include "endpoint.h"
#include "frame_reader.h"

#include <modbus/modbus.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantor {
class Station;
}

namespace vantor::modbus {

// What a client may hold of the server.
struct ServerLimits
{
    // More clients at once are refused: accepted and closed at once.
    std::size_t maxClients = 64;
    // A client that sends no whole request for this long is dropped.
    std::chrono::milliseconds idle{60000};
    // So is one that holds part of a frame for this long.
    std::chrono::milliseconds partFrame{2000};
};

// The emulated plant as a Modbus TCP server (register_map.h says what it serves). It
// never blocks: whoever owns it watches its sockets (the panel's event loop, or poll() in
// the script runner) and calls accept or serve when one is readable, and expire when the
// time it names has come. The station is read at the instant of each request, on the
// owner's thread; a write to a coil switches a malfunction as an event of the station.
class Server
{
public:
    using Clock = std::chrono::steady_clock;

    using Limits = ServerLimits;

    struct Access
    {
        // The station to serve; null while none runs (requests then get "server failure").
        std::function<Station *()> station;
        // Runs a change of the station as an event of its own, as a touch runs; none: the
        // change runs as it is.
        std::function<void(const std::function<void()> &)> event;
        // Coils may be written; otherwise a write gets "illegal function".
        bool writable = false;
    };

    explicit Server(Endpoint endpoint, Limits limits = {},
                    std::function<Clock::time_point()> now = Clock::now);
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;
    ~Server();

    // False, with the reason in `error`, when the address cannot be listened on.
    bool listen(std::string &error);
    void setAccess(Access access) { m_access = std::move(access); }
    // Called with a client's socket just before it is closed.
    void onClose(std::function<void(int socket)> closing) { m_closing = std::move(closing); }

    // Where it listens, as HOST:PORT ([HOST]:PORT for IPv6), with the port taken.
    std::string address() const;
    int listeningSocket() const { return m_listening; }
    std::vector<int> clientSockets() const;

    // The listening socket is readable: the client's socket, or -1 when none was accepted.
    int accept();
    // A client's socket is readable: what it sent is read and each whole request answered.
    void serve(int socket);
    // Drops the clients past their limits; the time until the next may be, none without
    // clients.
    std::optional<std::chrono::milliseconds> expire();
    // Waits in poll() for at most `timeout` and serves whatever comes: the whole server for
    // a program without an event loop.
    void serveFor(std::chrono::milliseconds timeout);

private:
    struct Client
    {
        FrameReader reader;
        Clock::time_point lastRequest;
        std::optional<Clock::time_point> partSince;
    };

    bool answer(int socket, const std::vector<std::uint8_t> &frame);
    bool reply(const std::vector<std::uint8_t> &frame, Station &station);
    bool refuse(const std::vector<std::uint8_t> &frame, int exception);
    void switchMalfunctions(Station &station, const std::vector<std::uint8_t> &before);
    void drop(int socket);

    Endpoint m_endpoint;
    Limits m_limits;
    std::function<Clock::time_point()> m_now;
    Access m_access;
    std::function<void(int)> m_closing;
    modbus_t *m_context = nullptr;
    modbus_mapping_t *m_mapping = nullptr;
    int m_listening = -1;
    std::map<int, Client> m_clients;
};

} // namespace vantor::modbus
