/*
 * Fixture for console tests: each test gets a started Station in a temporary directory, a
 * ScriptRunner over it, and a ConsoleServer on a free loopback port that passes every line through
 * that runner. The helpers speak to the server over plain HTTP with QNetworkAccessManager, over
 * the /live WebSocket, where incoming JSON messages are collected and commands matched to answers
 * by id, and over a raw TCP socket for the upgrade handshake. Every wait runs the Qt event loop
 * through QTest::qWaitFor for at most 5 s.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console_server.h"
#include "script_runner.h"
#include "station.h"
#include "temp_dir.h"

namespace vantor::console::test {

using vantor::test::TempDir;

// The token every helper offers by default, 64 repetitions of 'c'.
const std::string token(64, 'c');

// A started station in its own directory and its console on a free loopback port, run as
// the panel runs it: each line through the script language over the station.
class ConsoleServerTest : public ::testing::Test
{
protected:
    void SetUp() override { serve(ConsoleServer::Limits{}); }

    void serve(ConsoleServer::Limits limits)
    {
        // The old server goes first, since it holds references to the station and runner that are
        // replaced next.
        server.reset();
        station = std::make_unique<Station>(dir.path());
        station->start();
        commands = std::make_unique<ScriptRunner>(*station);
        server = std::make_unique<ConsoleServer>(
            *station,
            [this](const std::string &line) {
                // Counts the lines the server actually handed to the script language.
                ++ran;
                return commands->answer(line);
            },
            [this] { return station->now(); }, AccessToken(token), limits);
        server->setLog([this](const QString &line) { logged.push_back(line.toStdString()); });
        // Port 0 lets the system choose a free port; port() gives the chosen one.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0))
            << server->errorString().toStdString();
    }

    QUrl url(const QString &path, const std::string &offered = token) const
    {
        QUrl u(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path));
        // An empty token leaves out the query, to test requests with no token at all.
        if (!offered.empty())
            u.setQuery(QStringLiteral("token=") + QString::fromStdString(offered));
        return u;
    }

    struct Response
    {
        int status = 0;
        QByteArray body;
        QByteArray cookie;
    };

    // A request with one extra header line ("Name: value"), if given.
    Response send(const QUrl &u, const QByteArray &method, const QByteArray &header,
                  const QByteArray &body)
    {
        QNetworkRequest request(u);
        // No cookie jar: each request carries exactly what the test gives it.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // The header is split at its first colon; a line with no colon or no name adds nothing.
        if (const qsizetype colon = header.indexOf(':'); colon > 0)
            request.setRawHeader(header.left(colon), header.mid(colon + 1).trimmed());
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
        std::unique_ptr<QNetworkReply> reply(http.sendCustomRequest(request, method, body));
        // On a timeout the reply is still read, giving status 0 and whatever body has arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->readAll(), reply->rawHeader("Set-Cookie")};
    }
    Response get(const QUrl &u, const QByteArray &header = {})
    {
        return send(u, "GET", header, {});
    }
    Response post(const QUrl &u, const QByteArray &body = {}) { return send(u, "POST", {}, body); }

    // A page's live connection and every message it has received.
    struct Live
    {
        // Live sits behind a unique_ptr, so the raw pointer captured by the signal handlers stays
        // valid while the object is moved around.
        std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
        std::vector<QJsonObject> received;
        // Each message's size as sent, in bytes.
        std::vector<qsizetype> sizes;
        QWebSocketProtocol::CloseCode closeCode = QWebSocketProtocol::CloseCodeNormal;

        // Searches from the newest message; a type never received gives an empty object.
        QJsonObject last(const QString &type) const
        {
            const auto it
                = std::find_if(received.rbegin(), received.rend(), [&](const QJsonObject &m) {
                      return m.value(QLatin1String("type")).toString() == type;
                  });
            return it == received.rend() ? QJsonObject() : *it;
        }
        int count(const QString &type) const
        {
            int n = 0;
            for (const QJsonObject &m : received)
                n += m.value(QLatin1String("type")).toString() == type;
            return n;
        }
    };

    std::unique_ptr<Live> connectLive(const std::string &offered = token)
    {
        auto live = std::make_unique<Live>();
        Live *l = live.get();
        QObject::connect(l->socket.get(), &QWebSocket::textMessageReceived,
                         [l](const QString &text) {
                             const QByteArray bytes = text.toUtf8();
                             l->received.push_back(QJsonDocument::fromJson(bytes).object());
                             // The size is taken in UTF-8 bytes, not in QString characters.
                             l->sizes.push_back(bytes.size());
                         });
        QObject::connect(l->socket.get(), &QWebSocket::disconnected,
                         [l] { l->closeCode = l->socket->closeCode(); });
        QUrl u = url(QStringLiteral("/live"), offered);
        // Same host, port, path and token query, only the scheme changes.
        u.setScheme(QStringLiteral("ws"));
        l->socket->open(u);
        EXPECT_TRUE(QTest::qWaitFor(
            [l] { return l->socket->state() == QAbstractSocket::ConnectedState; }, 5000));
        return live;
    }

    QJsonObject command(Live &live, const QString &line, qint64 id = 1)
    {
        live.socket->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("line"), line}})
                .toJson()));
        QJsonObject answer;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // Every message received so far is searched, so ids must differ between commands
                // on one connection or an earlier answer is returned; messages without an id read
                // as -1.
                for (const QJsonObject &m : live.received)
                    if (m.value(QLatin1String("id")).toInteger(-1) == id) {
                        answer = m;
                        return true;
                    }
                return false;
            },
            5000))
            << line.toStdString();
        return answer;
    }

    static bool lampLit(const QJsonObject &state, const QString &name)
    {
        for (const QJsonValue lamp : state.value(QLatin1String("lamps")).toArray())
            if (lamp[QLatin1String("name")].toString() == name)
                return lamp[QLatin1String("lit")].toBool();
        // A missing lamp fails the test instead of reading as unlit.
        ADD_FAILURE() << "no lamp " << name.toStdString();
        return false;
    }

    void expectTokenNeverLogged() const
    {
        // Only the token's first 8 characters are looked for, so a partial leak also fails.
        for (const std::string &line : logged)
            EXPECT_EQ(line.find(token.substr(0, 8)), std::string::npos) << line;
    }

    // Members are destroyed in reverse order, so the server and runner go before the station, and
    // the directory last.
    TempDir dir;
    std::unique_ptr<Station> station;
    std::unique_ptr<ScriptRunner> commands;
    std::unique_ptr<ConsoleServer> server;
    QNetworkAccessManager http;
    std::vector<std::string> logged;
    int ran = 0;
};

// The status line of a WebSocket upgrade request for /live with `offered` as its token.
inline QByteArray upgradeStatus(quint16 port, const std::string &offered, QTcpSocket &raw)
{
    raw.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(raw.waitForConnected(5000));
    // The request is written by hand, so the token is sent exactly as given, with no client
    // library in between.
    raw.write(QByteArray("GET /live?token=") + QByteArray::fromStdString(offered)
              + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray head;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            head += raw.readAll();
            return head.contains("\r\n\r\n");
        },
        5000));
    // Only the status line is returned, without its line break.
    return head.left(head.indexOf("\r\n"));
}

} // namespace vantor::console::test
