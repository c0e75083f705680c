#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vantor::console {

// One message of the page: a line of the command language with the number the page gave
// it, as JSON: {"id": 7, "line": "malfunction bin3_empty on"}.
struct ClientMessage
{
    qint64 id = 0;
    QString line;
};

// Longer messages are refused before they are parsed.
inline constexpr qsizetype maxMessageBytes = 4096;

// The message in `text`, or empty with the reason in `error`: not JSON, not an object, no
// whole-number id, no line, a line that is not one line of text, or too long.
std::optional<ClientMessage> parseClientMessage(const QByteArray &text, QString &error);

} // namespace vantor::console
