/*
 * Parses a Modbus listen address of the form HOST:PORT, [IPV6]:PORT or a bare port into an
 * Endpoint, reporting failures through the error string. Unless remote serving is allowed,
 * endpointOption() then resolves the host and accepts it only if every address it resolves to is a
 * loopback address.
 */
#include "endpoint.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace vantor::modbus {

namespace {

bool isPort(std::string_view text)
{
    // At most five digits, so stoi cannot overflow. "70000" passes this check but then fails the
    // 65535 bound.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != text.npos)
        return false;
    return std::stoi(std::string(text)) <= 65535;
}

bool isLoopback(const sockaddr *address)
{
    if (address->sa_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    // Address families other than IPv4 and IPv6 count as remote.
    return false;
}

} // namespace

std::optional<Endpoint> parseEndpoint(std::string_view text, std::string &error)
{
    Endpoint e;
    // Text with no colon is taken whole as the port, and the host keeps its default.
    std::string_view port = text;
    if (text.starts_with('[')) {
        const auto close = text.find("]:");
        // close == 1 means empty brackets, as in "[]:1502".
        if (close == text.npos || close == 1) {
            error = "an IPv6 address is written [ADDRESS]:PORT, e.g. [::1]:1502";
            return std::nullopt;
        }
        e.host = std::string(text.substr(1, close - 1));
        port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != text.npos) {
        // An empty host, or more than one colon outside brackets (an unbracketed IPv6 address), is
        // rejected.
        if (colon == 0 || text.find(':') != colon) {
            error = "the address is HOST:PORT, e.g. 127.0.0.1:1502";
            return std::nullopt;
        }
        e.host = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
    }
    if (!isPort(port)) {
        error = "the port is a number from 0 to 65535, got \"" + std::string(port) + "\"";
        return std::nullopt;
    }
    e.port = std::string(port);
    return e;
}

bool onlyLoopback(const std::string &host, std::string &error)
{
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0) {
        error = host + ": " + ::gai_strerror(rc);
        return false;
    }
    bool loopback = true;
    // A single non-loopback result among all resolved addresses fails the whole host.
    for (const addrinfo *a = found; a; a = a->ai_next)
        loopback = loopback && isLoopback(a->ai_addr);
    ::freeaddrinfo(found);
    if (!loopback)
        error = host
            + " is reachable from other machines: give --modbus-allow-remote to serve "
              "there";
    return loopback;
}

std::optional<Endpoint> endpointOption(std::string_view text, bool allowRemote, std::string &error)
{
    auto endpoint = parseEndpoint(text, error);
    // A parse failure already set the error; the loopback check runs only for a parsed endpoint
    // when remote serving is off.
    if (endpoint && !allowRemote && !onlyLoopback(endpoint->host, error))
        return std::nullopt;
    return endpoint;
}

} // namespace vantor::modbus
