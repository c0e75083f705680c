#include "listen_address.h"

namespace vantor::console {

std::optional<ListenAddress> parseListenAddress(const QString &text, bool allowRemote,
                                                QString &error)
{
    const qsizetype colon = text.lastIndexOf(u':');
    QString host = colon < 0 ? QStringLiteral("127.0.0.1") : text.left(colon);
    const QString portText = text.mid(colon + 1);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    // toUInt fails on empty or non-digit text, so "host:" is refused; the upper bound is needed
    // because uint holds more than a port.
    if (!ok || port > 65535) {
        error = QStringLiteral("--console wants HOST:PORT with a port from 0 (any free one) to "
                               "65535, not \"%1\"")
                    .arg(text);
        return std::nullopt;
    }
    ListenAddress address{QHostAddress(host), static_cast<quint16>(port)};
    // A QHostAddress built from a name such as "localhost" is null, so only literal addresses
    // pass.
    if (address.host.isNull()) {
        error = QStringLiteral("--console wants a numeric address, not \"%1\"").arg(host);
        return std::nullopt;
    }
    if (!address.host.isLoopback() && !allowRemote) {
        error = QStringLiteral("the console listens on %1 only with --console-allow-remote: "
                               "every other machine that reaches it could then ask")
                    .arg(host);
        return std::nullopt;
    }
    return address;
}

} // namespace vantor::console
