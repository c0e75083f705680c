#include "http_front.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <sys/resource.h>
#include <sys/socket.h>

namespace vantor::console {

namespace {

// After a refusal whose request is left unread, the time the client has to take the answer
// and go before the connection is cut.
constexpr int lingerMs = 2000;
// Waiting after a failed accept (no descriptor to be had) before accepting again.
constexpr int acceptPauseMs = 1000;

const char *reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Error";
    }
}

QByteArray encode(const HttpFront::Answer &answer, bool close)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
        + reasonPhrase(answer.status) + "\r\nContent-Type: " + answer.type
        + "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    if (close)
        out += "Connection: close\r\n";
    for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    return out + "\r\n" + answer.body;
}

HttpFront::Answer plainText(int status, const QByteArray &text)
{
    return {status,      "text/plain; charset=utf-8",
            text + '\n', {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}},
            false,       {}};
}

} // namespace

// What the front keeps of one connection: a child of its socket, gone with it.
struct Connection : QObject
{
    explicit Connection(QTcpSocket *s)
        : QObject(s)
        , socket(s)
    {
        deadline.setSingleShot(true);
    }

    QTcpSocket *socket;
    // The head's deadline, the answer's stall, or the linger after a refusal.
    QTimer deadline;
    // Answered for the last time: what comes in is left unread.
    bool closing = false;
    // Its answer is being made elsewhere.
    bool awaiting = false;
};

HttpFront::HttpFront(Handler handler, Log log, Limits limits, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_log(std::move(log))
    , m_limits(limits)
    , m_webSockets(QString(), QWebSocketServer::NonSecureMode)
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpFront::acceptPending);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &HttpFront::newWebSocket);
    // Qt stops accepting after a failure such as running out of descriptors; trying again
    // at once would spin.
    connect(&m_server, &QTcpServer::acceptError, this, [this] {
        m_server.pauseAccepting();
        if (m_refused++ == 0)
            m_log(QStringLiteral("cannot take connections: %1").arg(m_server.errorString()));
        QTimer::singleShot(acceptPauseMs, this, [this] { m_server.resumeAccepting(); });
    });
}

HttpFront::~HttpFront()
{
    // The sockets still open go with the server; their counting goes with this.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

bool HttpFront::listen(const QHostAddress &host, quint16 port)
{
    // A burst of connections waits in the system's queue, which costs the panel no
    // descriptor, rather than have its handshakes dropped and tried again a second later.
    m_server.setListenBacklogSize(256);
    return m_server.listen(host, port);
}

void HttpFront::countUntilGone(QTcpSocket *socket)
{
    // Counted until its descriptor is closed: a WebSocket keeps its socket object after.
    auto counted = std::make_shared<bool>(true);
    const auto release = [this, counted] {
        if (std::exchange(*counted, false))
            --m_open;
    };
    connect(socket, &QAbstractSocket::disconnected, this, release);
    connect(socket, &QObject::destroyed, this, release);
}

bool HttpFront::descriptorToSpare(qintptr descriptor) const
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return true;
    // Descriptors are handed out lowest first: a high one means few are left.
    return static_cast<rlim_t>(descriptor) + static_cast<rlim_t>(m_limits.spareDescriptors)
        < limit.rlim_cur;
}

void HttpFront::acceptPending()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        ++m_open;
        countUntilGone(socket);
        if (m_open > m_limits.maxConnections || !descriptorToSpare(socket->socketDescriptor())) {
            refuse(socket);
            continue;
        }
        if (m_refused > 0) {
            m_log(QStringLiteral("takes connections again, after %1 refused").arg(m_refused));
            m_refused = 0;
        }
        serve(socket);
    }
}

// Answered at once and closed: a refused connection holds its descriptor no longer.
void HttpFront::refuse(QTcpSocket *socket)
{
    if (m_refused++ == 0)
        m_log(QStringLiteral("refuses connections: %1 open, few descriptors left or no more "
                             "than %2 allowed")
                  .arg(m_open - 1)
                  .arg(m_limits.maxConnections));
    // What the client has sent already is taken and dropped, or closing would answer it
    // with a reset that can take the refusal with it.
    const int descriptor = static_cast<int>(socket->socketDescriptor());
    char sink[4096];
    for (int i = 0; i < 4; ++i)
        if (::recv(descriptor, sink, sizeof sink, MSG_DONTWAIT) <= 0)
            break;
    socket->write(encode(plainText(503, "the console is busy; try again in a few seconds"), true));
    socket->flush();
    socket->abort();
    socket->deleteLater();
}

void HttpFront::serve(QTcpSocket *socket)
{
    // Qt stops reading from the system once this much waits unread.
    socket->setReadBufferSize(static_cast<qint64>(m_limits.maxHeadBytes));
    auto *connection = new Connection(socket);
    connect(&connection->deadline, &QTimer::timeout, connection, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QTcpSocket::readyRead, connection,
            [this, connection] { readHead(connection); });
    connect(socket, &QTcpSocket::bytesWritten, connection,
            [this, connection] { written(connection); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connection->deadline.start(m_limits.headDeadlineMs);
    readHead(connection);
}

void HttpFront::readHead(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    // One answer at a time: a client that reads none gets no more written.
    if (connection->closing || connection->awaiting || socket->bytesToWrite() > 0)
        return;
    const QByteArray bytes = socket->peek(static_cast<qint64>(m_limits.maxHeadBytes));
    if (bytes.isEmpty())
        return;
    const HeadParse parse = parseRequestHead(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
        m_limits.maxHeadBytes);
    if (parse.state == HeadParse::State::Incomplete)
        return;
    if (parse.state == HeadParse::State::Bad) {
        m_log(QStringLiteral("refused a request from %1: %2")
                  .arg(socket->peerAddress().toString(), QString::fromStdString(parse.reason)));
        send(connection, plainText(parse.status, QByteArray::fromStdString(parse.reason)), true);
        return;
    }
    const Answer answer = m_handler(parse.head, socket->peerAddress());
    if (answer.upgrade) {
        handOver(connection);
        return;
    }
    // A body left unread ends the connection: nothing after it could be told from it. Nor
    // does a refused WebSocket ask for anything more.
    const bool close
        = !parse.head.keepAlive || parse.head.announcesBody() || parse.head.upgradesToWebSocket();
    if (!close)
        socket->skip(static_cast<qint64>(parse.head.length));
    if (answer.later) {
        // No deadline while it is made: the client waits for it.
        connection->awaiting = true;
        connection->deadline.stop();
        answer.later([this, to = QPointer<Connection>(connection), close](const Answer &made) {
            if (!to)
                return;
            to->awaiting = false;
            send(to, made, close);
        });
        return;
    }
    send(connection, answer, close);
}

void HttpFront::send(Connection *connection, const Answer &answer, bool close)
{
    connection->closing = close;
    connection->socket->write(encode(answer, close));
    connection->deadline.start(m_limits.stallMs);
}

void HttpFront::written(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    if (socket->bytesToWrite() > 0) {
        connection->deadline.start(m_limits.stallMs);
        return;
    }
    if (connection->closing) {
        // The answer ends with the end of what this side sends; the client may still be
        // sending a body that is never read, which closing outright would answer with a
        // reset that can take the answer with it.
        ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
        connection->deadline.start(lingerMs);
        return;
    }
    connection->deadline.start(m_limits.headDeadlineMs);
    readHead(connection);
}

void HttpFront::handOver(Connection *connection)
{
    QTcpSocket *socket = connection->socket;
    // Called from the connection's own slot: it goes at the next turn.
    connection->deadline.stop();
    connection->deleteLater();
    socket->disconnect();
    countUntilGone(socket);
    // The WebSocket's own limits hold from here on.
    socket->setReadBufferSize(0);
    m_handedOver.emplace_back(socket);
    // Closed before it became a WebSocket: its handshake failed, and nobody else deletes it.
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        if (std::erase(m_handedOver, socket) > 0)
            socket->deleteLater();
    });
    m_webSockets.handleConnection(socket);
}

std::unique_ptr<QWebSocket> HttpFront::nextWebSocket()
{
    std::unique_ptr<QWebSocket> webSocket(m_webSockets.nextPendingConnection());
    if (!webSocket)
        return webSocket;
    std::erase(m_handedOver, nullptr);
    // Qt's WebSocket leaves the socket it was made from to its owner: the socket goes once
    // the WebSocket has gone.
    const auto same = [&](const QPointer<QTcpSocket> &s) {
        return s->peerPort() == webSocket->peerPort()
            && s->peerAddress() == webSocket->peerAddress();
    };
    if (const auto it = std::find_if(m_handedOver.begin(), m_handedOver.end(), same);
        it != m_handedOver.end()) {
        connect(webSocket.get(), &QObject::destroyed, it->data(), &QObject::deleteLater);
        m_handedOver.erase(it);
    }
    return webSocket;
}

} // namespace vantor::console
