/*
 * Checks one WebSocket message from the console page before it reaches the command queue. The size
 * is tested first, then the JSON, then the id, then the line. The first rule that fails sets
 * `error` and nothing is returned.
 */
#include "client_message.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace vantor::console {

namespace {

// A command is one line of text: no control character but the tab.
bool isOneLine(const QString &line)
{
    // Refuses every character below 0x20 except the tab, so newlines and carriage returns fail
    // too. It also refuses 0x7f. Characters above 0x7f pass.
    for (const QChar c : line) {
        if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

std::optional<ClientMessage> parseClientMessage(const QByteArray &text, QString &error)
{
    // Tested before parsing, so a huge message costs no parse.
    if (text.size() > maxMessageBytes) {
        error = QStringLiteral("a message holds at most %1 bytes").arg(maxMessageBytes);
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("a message is a JSON object with an id and a line");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(QLatin1String("id"));
    // The default of -1 makes a non-number fail the sign test as well.
    const double number = id.toDouble(-1);
    // 9007199254740991 is 2^53 − 1, the largest whole number a double holds exactly, so the cast
    // to qint64 below is exact. An id of 7.5 fails the floor test.
    if (!id.isDouble() || number < 0 || number > 9007199254740991.0
        || std::floor(number) != number) {
        error = QStringLiteral("a message's id is a whole number from 0");
        return std::nullopt;
    }
    const QJsonValue line = object.value(QLatin1String("line"));
    if (!line.isString()) {
        error = QStringLiteral("a message's line is a text");
        return std::nullopt;
    }
    if (!isOneLine(line.toString())) {
        error = QStringLiteral("a message's line is one line of text without control characters");
        return std::nullopt;
    }
    return ClientMessage{static_cast<qint64>(number), line.toString()};
}

} // namespace vantor::console
