#pragma once

#include <QHostAddress>
#include <QString>

#include <optional>

namespace vantor::console {

struct ListenAddress
{
    QHostAddress host;
    quint16 port = 0;
};

// The console's address as `--console` gives it: "HOST:PORT", "[IPv6]:PORT" or a port alone
// (on 127.0.0.1); port 0 takes any free one. An address other than loopback only when
// `allowRemote`; otherwise empty, with the reason in `error`.
std::optional<ListenAddress> parseListenAddress(const QString &text, bool allowRemote,
                                                QString &error);

} // namespace vantor::console
