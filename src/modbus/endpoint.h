#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantor::modbus {

// Where the server listens, as given on the command line: "PORT", "HOST:PORT" or
// "[IPV6]:PORT". Without a host it is 127.0.0.1; port 0 takes any free port.
struct Endpoint
{
    std::string host = "127.0.0.1";
    std::string port;
};

// The endpoint, or nothing with the reason in `error`.
std::optional<Endpoint> parseEndpoint(std::string_view text, std::string &error);

// Whether every address that `host` stands for is a loopback one (127.0.0.0/8, ::1), so
// that only this machine can connect. False, with the reason in `error`, when it is not or
// when the host cannot be resolved.
bool onlyLoopback(const std::string &host, std::string &error);

// The endpoint of --modbus, checked: one that another machine could reach is refused
// unless `allowRemote` (--modbus-allow-remote) is given.
std::optional<Endpoint> endpointOption(std::string_view text, bool allowRemote, std::string &error);

} // namespace vantor::modbus
