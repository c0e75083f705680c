#pragma once

#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "server.h"

namespace vantor::test {

// libmodbus's own client, connected to 127.0.0.1:`port`. Its calls block, so a test makes
// them on another thread (ask) while its own thread serves.
class ModbusClient
{
public:
    explicit ModbusClient(int port)
        : m_context(modbus_new_tcp("127.0.0.1", port))
    {
        modbus_set_response_timeout(m_context, 10, 0);
        if (modbus_connect(m_context) != 0)
            throw std::runtime_error(std::string("cannot connect: ") + modbus_strerror(errno));
    }
    ~ModbusClient()
    {
        modbus_close(m_context);
        modbus_free(m_context);
    }
    ModbusClient(const ModbusClient &) = delete;
    ModbusClient &operator=(const ModbusClient &) = delete;

    modbus_t *context() const { return m_context; }

    // A request's result: what the call returned and, when it failed, its errno.
    struct Result
    {
        int rc = 0;
        int error = 0;
    };

    // A request of raw PDU bytes (function code and data, as the client would frame them
    // with unit 1); the exception code of the answer, 0 when it was no exception, -1 when
    // none came.
    int exceptionTo(const std::vector<std::uint8_t> &pdu) const
    {
        std::vector<std::uint8_t> request{1};
        request.insert(request.end(), pdu.begin(), pdu.end());
        if (modbus_send_raw_request(m_context, request.data(), static_cast<int>(request.size()))
            < 0)
            return -1;
        std::uint8_t answer[MODBUS_TCP_MAX_ADU_LENGTH];
        const int length = modbus_receive_confirmation(m_context, answer);
        if (length < 9)
            return -1;
        return (answer[7] & 0x80) ? answer[8] : 0;
    }

private:
    modbus_t *m_context;
};

// Runs `request` on another thread while `server` serves on this one; its result, or
// throws when it takes longer than ten seconds.
template <class Request> auto served(modbus::Server &server, Request request)
{
    auto result = std::async(std::launch::async, request);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("no answer in ten seconds");
        server.serveFor(std::chrono::milliseconds(5));
    }
    return result.get();
}

// The port that `server` took.
inline int portOf(const modbus::Server &server)
{
    const std::string address = server.address();
    return std::stoi(address.substr(address.rfind(':') + 1));
}

// A plain blocking socket connected to 127.0.0.1:`port`, for bytes no Modbus client would
// send; -1 when it cannot connect.
inline int rawConnection(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end closes the connection within ten seconds, with nothing sent first.
inline bool closedByPeer(int fd)
{
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char byte;
    const ssize_t got = ::recv(fd, &byte, 1, 0);
    return got == 0 || (got < 0 && errno == ECONNRESET);
}

} // namespace vantor::test
