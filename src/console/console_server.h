#pragma once

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access_token.h"
#include "command_queue.h"
#include "http_front.h"
#include "panel_picture.h"
#include "session_timeline.h"
#include "trend_buffer.h"

class QUrlQuery;
class QWebSocket;

namespace vantor {
class Station;
}

namespace vantor::console {

// The trainer's console: a page served over HTTP and a WebSocket on which the page gets the
// plant's state, trends and timeline, and sends lines of the command language. It runs in
// the panel's event loop and reads the station only between events; the lines it receives
// wait in a bounded queue and run a few per turn through `execute`, the same path as the
// control socket's. Every request and every WebSocket needs the access token, in its
// address or its Authorization header; a request that changes something is a POST.
class ConsoleServer : public QObject
{
    Q_OBJECT

public:
    // Runs one command line as an event of the panel and returns its answer.
    using Execute = std::function<std::string(const std::string &line)>;
    // The session time now, in milliseconds (what `print Now` shows).
    using SessionClock = std::function<std::int64_t()>;
    using Log = std::function<void(const QString &line)>;

    struct Limits
    {
        int maxClients = 32;
        std::size_t queueCapacity = 64;
        // Commands run per turn of the event loop: the panel's timers come between.
        std::size_t commandsPerTurn = 4;
        int pushIntervalMs = 100;
        std::size_t trendCapacity = 8192;
        std::size_t timelineCapacity = 4000;
        HttpFront::Limits http;
    };

    ConsoleServer(const Station &station, Execute execute, SessionClock sessionClock,
                  AccessToken token, Limits limits, QObject *parent = nullptr);
    ~ConsoleServer() override;

    // False, with the reason in errorString(), when the address cannot be taken.
    bool listen(const QHostAddress &host, quint16 port);
    quint16 port() const { return m_port; }
    QString errorString() const { return m_error; }
    // The address to open, with the token.
    QString address() const;
    // Where refused requests and connections are told; stderr unless set.
    void setLog(Log log) { m_log = std::move(log); }
    // To be called after every event of the station: samples the trends and the timeline,
    // and sends the state to the page, at most every pushIntervalMs.
    void stationChanged();
    // The running session's name in the records, and what marks its journal at this moment:
    // a review replays a session up to its journal's last line, so the running one's is
    // marked before its review is made.
    void setRunningSession(std::string id, std::function<void()> markNow)
    {
        m_runningSession = std::move(id);
        m_markNow = std::move(markNow);
    }
    // Another station runs from now on (the session taken back or a snapshot loaded);
    // `anotherHistory` when it has a snapshot's history, of which the timeline saw nothing.
    void followStation(const Station &station, bool anotherHistory);
    int clientCount() const { return static_cast<int>(m_clients.size()); }
    // The trainee's screen, for the page's "panel" view: how the panel's window is
    // rendered (as PNG). Rendered only while a page asks, at most twice a second.
    void setPanelPicture(PanelPicture::Render render) { m_picture.setRender(std::move(render)); }
    const PanelPicture &panelPicture() const { return m_picture; }
    // Subscribes to the session's events: its inputs and the trainer's actions.
    SessionTimeline &timeline() { return m_timeline; }

private:
    struct Client;

    HttpFront::Answer answer(const RequestHead &head, const QHostAddress &peer);
    // The review is made on a thread of its own: the panel goes on meanwhile.
    HttpFront::Answer reviewLater(const QUrlQuery &query);
    HttpFront::Answer pageFile(const QString &path) const;
    static std::string offeredToken(const RequestHead &head, const QUrlQuery &query);
    void acceptWebSockets();
    void admit(std::unique_ptr<QWebSocket> socket);
    void receive(Client *client, const QString &text);
    void drop(Client *client);
    void runQueued();
    void sample();
    void push();
    // Where a page's copies of the trends and the timeline stand.
    struct Heard
    {
        std::uint64_t trendGeneration = 0;
        std::size_t trends = 0;
        std::uint64_t timelineEpoch = 0;
        std::uint64_t timelineAdded = 0;
        bool operator==(const Heard &) const = default;
    };
    Heard heardNow() const;
    // The state with what was added since `heard`; everything when `hello`, or for a part
    // whose rows went away since (then marked as a reset).
    QByteArray stateMessage(const Heard &heard, const QJsonObject &state, bool hello);
    void log(const QString &line) const;

    const Station *m_station;
    Execute m_execute;
    SessionClock m_sessionClock;
    AccessToken m_token;
    Limits m_limits;
    std::unique_ptr<HttpFront> m_http;
    quint16 m_port = 0;
    QHostAddress m_host;
    QString m_error;
    Log m_log;
    std::vector<std::unique_ptr<Client>> m_clients;
    CommandQueue m_queue;
    QTimer m_runTimer;
    TrendBuffer m_trends;
    SessionTimeline m_timeline;
    PanelPicture m_picture;
    QTimer m_pushTimer;
    QElapsedTimer m_sincePush;
    std::string m_runningSession;
    std::function<void()> m_markNow;
    // Where reviews are made, one at a time; last, so that it is waited for first.
    QThreadPool m_reviewers;
};

} // namespace vantor::console
