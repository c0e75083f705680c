// Any bytes from a Modbus TCP client, through a real loopback connection, into the server
// of a running station, taking coil writes or not as the input chooses. The bytes arrive in pieces
// of the sizes the input's first byte chooses, so that frames are cut anywhere. A crash, a
// sanitizer report or an exception is a finding, and so is an answer that is not a whole Modbus TCP
// frame answering its request (the same transaction, unit and function), an exception
// where the register map serves or a value where it refuses, a whole request left
// unanswered, and malfunctions other than the coil writes made.
#include "fuzz_support.h"
#include "register_map.h"
#include "server.h"
#include "station.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using vantor::fuzz::check;
using vantor::fuzz::fail;
namespace modbus = vantor::modbus;

namespace {

// One station and one server for the whole run, as a panel serves many clients in turn.
struct Served
{
    std::unique_ptr<vantor::Station> station;
    modbus::Server server{modbus::Endpoint{"127.0.0.1", "0"}};
    int port = 0;

    Served()
    {
        station = std::make_unique<vantor::Station>(vantor::fuzz::freshDir());
        station->setErrorBox([](const std::string &) {});
        station->start();
        std::string error;
        if (!server.listen(error))
            fail(error);
        const std::string address = server.address();
        port = std::stoi(address.substr(address.rfind(':') + 1));
    }
};

// A request as the client framed it, and whether the map says it must be refused: a
// function the server does not serve, a write while writes are not allowed, a frame of
// the wrong length for its function, a quantity out of the protocol's range or addresses
// past the map's end, a single coil set to something other than on or off.
struct Request
{
    std::vector<std::uint8_t> frame;
    bool refused = true;
};

unsigned word(const std::vector<std::uint8_t> &frame, std::size_t at)
{
    return frame[at] << 8 | frame[at + 1];
}

// What a request does to the coils, as the register map documents it; whether it is
// refused is decided without the server.
Request judged(std::vector<std::uint8_t> frame, bool writable, std::vector<bool> &coils)
{
    Request request{std::move(frame)};
    const std::vector<std::uint8_t> &f = request.frame;
    const std::size_t pdu = f.size() - 7;
    if (pdu != 5 && f[7] != 15)
        return request;
    const unsigned address = pdu >= 5 ? word(f, 8) : 0;
    const unsigned quantity = pdu >= 5 ? word(f, 10) : 0;
    const auto within = [&](unsigned most, std::size_t count) {
        return quantity >= 1 && quantity <= most && address + quantity <= count;
    };
    const std::size_t coilCount = coils.size();
    switch (f[7]) {
    case 1:
        request.refused = !within(2000, coilCount);
        break;
    case 2:
        request.refused = !within(2000, modbus::discreteInputCount);
        break;
    case 4:
        request.refused = !within(125, modbus::inputRegisters().size());
        break;
    case 5:
        request.refused
            = !writable || address >= coilCount || (quantity != 0xFF00 && quantity != 0);
        if (!request.refused)
            coils[address] = quantity == 0xFF00;
        break;
    case 15:
        request.refused = !writable || pdu < 6 || pdu != 6u + f[12] || f[12] != (quantity + 7) / 8
            || !within(1968, coilCount);
        for (unsigned i = 0; !request.refused && i < quantity; ++i)
            coils[address + i] = (f[13 + i / 8] >> (i % 8) & 1) != 0;
        break;
    default:
        break;
    }
    return request;
}

// Each answer answers the request of its place: its transaction, unit and function, with
// the exception bit exactly when the request was to be refused.
void checkAnswers(const std::vector<std::uint8_t> &answers, const std::vector<Request> &requests)
{
    modbus::FrameReader reader;
    reader.append(answers);
    std::size_t count = 0;
    for (auto frame = reader.next(); !frame.empty(); frame = reader.next(), ++count) {
        check(count < requests.size(), "more answers than requests");
        const std::vector<std::uint8_t> &asked = requests[count].frame;
        check(frame[0] == asked[0] && frame[1] == asked[1], "an answer of another transaction");
        check(frame[6] == asked[6], "an answer from another unit");
        check((frame[7] & 0x7F) == asked[7], "an answer to another function");
        if ((frame[7] & 0x80) != 0 && !requests[count].refused)
            fail("a request the map serves was refused, function " + std::to_string(asked[7]));
        if ((frame[7] & 0x80) == 0 && requests[count].refused)
            fail("a request the map refuses was served, function " + std::to_string(asked[7]));
    }
    check(!reader.broken() && !reader.holdsPart(), "an answer that is not a Modbus TCP frame");
    check(count == requests.size(), "a whole request went unanswered");
}

std::vector<bool> coilsOf(const vantor::Station &station)
{
    std::vector<bool> coils(modbus::coilCount());
    for (const std::string &name : station.malfunctionsOn())
        coils[*vantor::Malfunctions::find(name)] = true;
    return coils;
}

// A blocking connect, then non-blocking, so that the client never waits for the server,
// which runs on this same thread; each piece goes out as it is sent.
int connectTo(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        fail("cannot connect to the server");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int noDelay = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    return fd;
}

} // namespace

// Input: one byte (the size of the pieces the client sends, and whether coils may be
// written), then what the client sends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Served served;
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const bool writable = (data[0] & 0x40) != 0;
    ++data;
    --size;
    served.server.setAccess({[] { return served.station.get(); }, {}, writable});

    std::vector<bool> coils = coilsOf(*served.station);
    std::vector<Request> requests;
    modbus::FrameReader reader;
    reader.append({data, size});
    // A function code of the exception range ends the connection unanswered.
    for (auto frame = reader.next(); !frame.empty() && frame[7] < 0x80; frame = reader.next())
        requests.push_back(judged(std::move(frame), writable, coils));

    const int client = connectTo(served.port);
    int socket = -1;
    for (int tries = 0; socket < 0 && tries < 100; ++tries) {
        pollfd ready{served.server.listeningSocket(), POLLIN, 0};
        ::poll(&ready, 1, 100);
        socket = served.server.accept();
    }
    check(socket >= 0, "the server accepted no connection");
    const auto connected = [&] {
        const std::vector<int> sockets = served.server.clientSockets();
        return std::find(sockets.begin(), sockets.end(), socket) != sockets.end();
    };

    // The client sends a piece, the server serves what came, the client reads its answers.
    std::vector<std::uint8_t> answers;
    const auto readAnswers = [&] {
        std::uint8_t buffer[4096];
        for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
            answers.insert(answers.end(), buffer, buffer + got);
    };
    for (std::size_t sent = 0; sent < size && connected();) {
        const ssize_t n = ::send(client, data + sent, std::min(piece, size - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN)
            break;
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
        served.server.serve(socket);
        readAnswers();
    }
    // The server serves until every request is answered or it has dropped the client; the
    // bytes take their time on a busy machine, and five seconds without that is a finding.
    const auto answered = [&] {
        modbus::FrameReader frames;
        frames.append(answers);
        std::size_t count = 0;
        while (!frames.next().empty())
            ++count;
        return count;
    };
    const auto wait = [](int fd) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, 10);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (connected() && answered() < requests.size()
           && std::chrono::steady_clock::now() < deadline) {
        wait(socket);
        served.server.serve(socket);
        readAnswers();
    }
    // A dropped client reads what was sent before the end.
    if (!connected()) {
        ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) & ~O_NONBLOCK);
        const timeval fiveSeconds{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &fiveSeconds, sizeof fiveSeconds);
        readAnswers();
    }
    // Closed with a reset rather than a goodbye, so that no port is left waiting: a run
    // makes tens of thousands of connections. The server drops the client when it sees it.
    const linger reset{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(client);
    while (connected() && std::chrono::steady_clock::now() < deadline) {
        wait(socket);
        served.server.serve(socket);
    }
    check(!connected(), "a client that has gone is still served");

    checkAnswers(answers, requests);
    check(coilsOf(*served.station) == coils, "the malfunctions are not what the coil writes made");
    served.station->advance(500);
    return 0;
}
