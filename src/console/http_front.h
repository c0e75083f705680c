#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "request_head.h"

namespace vantor::console {

struct Connection;

// The console's HTTP/1.1 server, kept small so that the panel's descriptors and memory stay
// the panel's: it holds a bounded number of connections and refuses more, closes one whose
// request has not come whole within a deadline, buffers no more than a head's worth of a
// client's bytes, and hands each request on as its head alone, so that a body nobody asked
// for is never read. Below the process's limit of descriptors it leaves a reserve that it
// never takes. A WebSocket upgrade goes to the WebSocket server with its handshake unread.
class HttpFront : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        // Connections open at once, those handed to the WebSocket server included.
        int maxConnections = 64;
        // For a request's head to come whole, from the connection or the previous answer.
        int headDeadlineMs = 5000;
        // For a client to take any of an answer before it is dropped.
        int stallMs = 30000;
        std::size_t maxHeadBytes = 8192;
        // Descriptors left to the station's own files below the process's limit.
        int spareDescriptors = 128;
    };

    struct Answer
    {
        int status = 200;
        QByteArray type;
        QByteArray body;
        std::vector<std::pair<QByteArray, QByteArray>> headers;
        // The request is admitted as a WebSocket: the connection goes to webSockets().
        bool upgrade = false;
        // The answer is made elsewhere: `later` is called with where to hand it in (on this
        // thread; once). The connection reads nothing more until then.
        using Deliver = std::function<void(const Answer &made)>;
        std::function<void(Deliver deliver)> later;
    };
    using Handler = std::function<Answer(const RequestHead &head, const QHostAddress &peer)>;
    using Log = std::function<void(const QString &line)>;

    HttpFront(Handler handler, Log log, Limits limits, QObject *parent = nullptr);
    ~HttpFront() override;

    // False when the address cannot be taken.
    bool listen(const QHostAddress &host, quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    // The next WebSocket admitted, its handshake done; empty when none waits.
    std::unique_ptr<QWebSocket> nextWebSocket();

signals:
    void newWebSocket();

private:
    void acceptPending();
    bool descriptorToSpare(qintptr descriptor) const;
    void refuse(QTcpSocket *socket);
    void serve(QTcpSocket *socket);
    void readHead(Connection *connection);
    void send(Connection *connection, const Answer &answer, bool close);
    void written(Connection *connection);
    void handOver(Connection *connection);
    void countUntilGone(QTcpSocket *socket);

    Handler m_handler;
    Log m_log;
    Limits m_limits;
    QTcpServer m_server;
    QWebSocketServer m_webSockets;
    // Sockets handed to the WebSocket server and not yet paired with their WebSocket.
    std::vector<QPointer<QTcpSocket>> m_handedOver;
    int m_open = 0;
    // Connections refused since the console was last able to take one.
    int m_refused = 0;
};

} // namespace vantor::console
