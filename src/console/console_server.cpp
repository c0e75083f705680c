/*
 * Serves the trainer's page over HTTP and its live WebSocket. Every request goes through answer(),
 * which checks the token, then the method and any body, and then routes to the review, the records
 * and trends, the panel picture or a page file. Admitted WebSockets become Clients, whose command
 * lines wait in the bounded CommandQueue until runQueued() runs a few per turn through m_execute.
 * stationChanged() samples the trends and timeline and arms a single-shot push timer. push() then
 * sends each client the state with only the rows added since its Heard mark.
 */
#include "console_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>

#include "client_message.h"
#include "plant/panel_readings.h"
#include "plant_state.h"
#include "records_routes.h"
#include "station.h"
#include "trend_routes.h"

namespace vantor::console {

namespace {

// The files of the page, from the program's resources.
struct PageFile
{
    const char *path;
    const char *resource;
    const char *type;
};

// Only these exact paths are served from resources; any other path that no route takes ends in a
// 404 from pageFile.
constexpr PageFile pageFiles[] = {
    {"/", ":/console/index.html", "text/html; charset=utf-8"},
    {"/console.css", ":/console/console.css", "text/css; charset=utf-8"},
    {"/console.js", ":/console/console.js", "text/javascript; charset=utf-8"},
    {"/figures.js", ":/console/figures.js", "text/javascript; charset=utf-8"},
    {"/charts.js", ":/console/charts.js", "text/javascript; charset=utf-8"},
    {"/records.js", ":/console/records.js", "text/javascript; charset=utf-8"},
    {"/screen.js", ":/console/screen.js", "text/javascript; charset=utf-8"},
    {"/lang.js", ":/console/lang.js", "text/javascript; charset=utf-8"},
    {"/lang-ru.js", ":/console/lang-ru.js", "text/javascript; charset=utf-8"},
    {"/lang-en.js", ":/console/lang-en.js", "text/javascript; charset=utf-8"},
};

// What a page may leave unread before it is dropped.
constexpr qint64 maxUnwritten = 8 << 20;

// The default Content-Security-Policy: content and connections come only from the console's own
// origin, images may also be data: URLs, and only the console itself may frame the page.
constexpr char pagePolicy[] = "default-src 'self'; connect-src 'self'; img-src 'self' data:; "
                              "frame-ancestors 'self'";
// Where the page's own links carry the token that the page was opened with.
constexpr char tokenMark[] = "{{token}}";

// Every answer is marked no-store, nosniff and no-referrer, so an address carrying the token is
// neither cached nor sent on in a Referer header. The trailing false and empty callable mean no
// upgrade and no deferred answer.
HttpFront::Answer reply(int status, const QByteArray &type, const QByteArray &body,
                        const QByteArray &policy = pagePolicy)
{
    return {status,
            type,
            body,
            {{"Cache-Control", "no-store"},
             {"X-Content-Type-Options", "nosniff"},
             {"Referrer-Policy", "no-referrer"},
             {"Content-Security-Policy", policy}},
            false,
            {}};
}

HttpFront::Answer plain(int status, const QByteArray &text)
{
    return reply(status, "text/plain; charset=utf-8", text + '\n');
}

// One row per sample from index `from` on, with the columns in a fixed order: session ms, weight,
// oven temperature, set point, speed step. A `from` at or past the end gives an empty array.
QJsonArray trendRows(const std::vector<TrendSample> &samples, std::size_t from)
{
    QJsonArray rows;
    for (std::size_t i = from; i < samples.size(); ++i) {
        const TrendSample &s = samples[i];
        rows.append(QJsonArray{static_cast<qint64>(s.sessionMs), s.weight, s.ovenTemperature,
                               s.setPoint, s.speedStep});
    }
    return rows;
}

// A template so that it takes both the timeline's own events and the vector that addedSince
// returns.
template <typename Events> QJsonArray timelineRows(const Events &events)
{
    QJsonArray rows;
    for (const TimelineEvent &e : events)
        rows.append(QJsonArray{static_cast<qint64>(e.sessionMs), QLatin1String(kindName(e.kind)),
                               QString::fromStdString(e.text)});
    return rows;
}

QJsonArray malfunctionNames()
{
    QJsonArray names;
    for (const std::string_view name : Malfunctions::names)
        names.append(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    return names;
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Falls back to pagePolicy when the records give no policy of their own.
HttpFront::Answer recordsReply(const RecordsAnswer &records)
{
    HttpFront::Answer answer
        = reply(records.status, records.type, records.body,
                records.contentPolicy.isEmpty() ? QByteArray(pagePolicy) : records.contentPolicy);
    // Saved under this name rather than shown.
    if (!records.fileName.isEmpty())
        answer.headers.emplace_back("Content-Disposition",
                                    "attachment; filename=\"" + records.fileName + '"');
    return answer;
}

// The id is included only when given, so the page can tie the error to the command it sent. A
// message that fails to parse has no id to give.
QByteArray errorMessage(const QString &text, const QJsonValue &id = {})
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("error")},
                        {QStringLiteral("message"), text}};
    if (!id.isUndefined())
        message.insert(QStringLiteral("id"), id);
    return json(message);
}

} // namespace

struct ConsoleServer::Client
{
    std::unique_ptr<QWebSocket> socket;
    Heard heard;
    // Sent but not yet taken by the client's end of the connection.
    qint64 unwritten = 0;
};

// The timeline reads the station through a lambda rather than a fixed reference, so it follows the
// station that followStation sets.
ConsoleServer::ConsoleServer(const Station &station, Execute execute, SessionClock sessionClock,
                             AccessToken token, Limits limits, QObject *parent)
    : QObject(parent)
    , m_station(&station)
    , m_execute(std::move(execute))
    , m_sessionClock(std::move(sessionClock))
    , m_token(std::move(token))
    , m_limits(limits)
    , m_http(std::make_unique<HttpFront>(
          [this](const RequestHead &head, const QHostAddress &peer) { return answer(head, peer); },
          [this](const QString &line) { log(line); }, limits.http))
    , m_queue(limits.queueCapacity)
    , m_trends(limits.trendCapacity)
    , m_timeline(
          limits.timelineCapacity, [this] { return m_station; },
          [this] { return m_sessionClock(); })
{
    connect(m_http.get(), &HttpFront::newWebSocket, this, &ConsoleServer::acceptWebSockets);
    // A single thread, so reviews are made one after another.
    m_reviewers.setMaxThreadCount(1);
    m_runTimer.setSingleShot(true);
    // Interval 0: runQueued runs at the next turn of the event loop, after the events already
    // waiting.
    m_runTimer.setInterval(0);
    connect(&m_runTimer, &QTimer::timeout, this, &ConsoleServer::runQueued);
    m_pushTimer.setSingleShot(true);
    // The push timer gets its interval each time stationChanged starts it.
    connect(&m_pushTimer, &QTimer::timeout, this, &ConsoleServer::push);
    m_sincePush.start();
}

ConsoleServer::~ConsoleServer()
{
    // A review being made hands its answer to this server: it is let finish first.
    m_reviewers.clear();
    m_reviewers.waitForDone();
    // Disconnected so that sockets closing while m_clients is destroyed call neither drop nor
    // receive on a server being torn down.
    for (auto &client : m_clients)
        client->socket->disconnect(this);
}

bool ConsoleServer::listen(const QHostAddress &host, quint16 port)
{
    if (!m_http->listen(host, port)) {
        m_error = QStringLiteral("cannot listen on %1:%2").arg(host.toString()).arg(port);
        return false;
    }
    m_port = m_http->port();
    m_host = host;
    // The trends start with one sample as soon as the server listens.
    sample();
    return true;
}

QString ConsoleServer::address() const
{
    const QString host = m_host.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]").arg(m_host.toString())
        : m_host.toString();
    return QStringLiteral("http://%1:%2/?token=%3")
        .arg(host)
        .arg(m_port)
        .arg(QString::fromStdString(m_token.text()));
}

void ConsoleServer::log(const QString &line) const
{
    if (m_log)
        m_log(line);
    else
        std::fprintf(stderr, "vantor-station: console: %s\n", qPrintable(line));
}

// The query's token wins over the header. "Bearer " is 7 characters, hence substr(7). With
// neither, the result is empty, which admits() judges.
std::string ConsoleServer::offeredToken(const RequestHead &head, const QUrlQuery &query)
{
    const QString inQuery = query.queryItemValue(QStringLiteral("token"));
    if (!inQuery.isEmpty())
        return inQuery.toStdString();
    const std::string_view authorization = head.field("authorization");
    if (authorization.starts_with("Bearer "))
        return std::string(authorization.substr(7));
    return {};
}

HttpFront::Answer ConsoleServer::answer(const RequestHead &head, const QHostAddress &peer)
{
    // The path is percent-decoded for matching only; the log shows the raw one.
    const QString path = QUrl::fromPercentEncoding(QByteArray::fromStdString(head.path));
    const QUrlQuery query(QString::fromStdString(head.query));
    const std::string offered = offeredToken(head, query);
    // Logged as sent, the path only: its head is visible ASCII, and a query could hold a
    // token, right or nearly so.
    const QString shown = QString::fromStdString(head.path);
    const QString from = peer.toString();
    // The token is checked before anything else, so a request without it learns nothing, not even
    // which paths exist.
    if (!m_token.admits(offered)) {
        log(QStringLiteral("refused %1 from %2: %3")
                .arg(shown, from,
                     offered.empty() ? QStringLiteral("no token") : QStringLiteral("wrong token")));
        return plain(401,
                     "401: the console needs the token of the address that the station "
                     "printed at its start");
    }
    // The upgrade is accepted only for a bodiless GET of /live. An answer with upgrade set makes
    // HttpFront hand the socket to its WebSocket server.
    if (head.upgradesToWebSocket() && path == QLatin1String("/live") && head.method == "GET"
        && !head.announcesBody())
        return {101, {}, {}, {}, true, {}};
    // The review marks the running session's journal: a change, so never a GET.
    const bool review = isReviewPath(path);
    // POST for the review, GET for everything else. For example, POST /console.js gets 405 with
    // Allow: GET.
    const QByteArray method = review ? "POST" : "GET";
    if (head.method != method.toStdString()) {
        log(QStringLiteral("refused %1 %2 from %3")
                .arg(QString::fromStdString(head.method), shown, from));
        HttpFront::Answer refusal = plain(405,
                                          review ? "the review is asked for with POST"
                                                 : "the console's pages are only read");
        refusal.headers.emplace_back("Allow", method);
        return refusal;
    }
    // No request of the console has a body: one announced is refused before it is read.
    if (head.announcesBody()) {
        log(QStringLiteral("refused %1 from %2: %3")
                .arg(shown, from,
                     head.transferCoded ? QStringLiteral("a body of unknown length")
                                        : QStringLiteral("a body of %1 bytes")
                                              .arg(static_cast<qulonglong>(head.contentLength))));
        return plain(413, "the console takes no request bodies");
    }
    // The journal is marked only for the running session, or when no session is named, and before
    // reviewLater, so the review sees the journal up to this moment.
    if (review && m_markNow) {
        const QString asked = query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded);
        if (asked.isEmpty() || asked.toStdString() == m_runningSession)
            m_markNow();
    }
    if (review)
        return reviewLater(query);
    // The records routes are tried first, then the trends, then the picture, then the page files.
    auto records = recordsAnswer(m_station->workDir(), path, query);
    if (!records)
        records = trendsAnswer(m_station->workDir(), m_runningSession, path, query);
    if (records)
        return recordsReply(*records);
    if (path == QLatin1String("/panel.png")) {
        const QByteArray picture = m_picture.current();
        return picture.isEmpty() ? plain(404, "the panel's picture is not served here")
                                 : reply(200, "image/png", picture);
    }
    return pageFile(path);
}

HttpFront::Answer ConsoleServer::reviewLater(const QUrlQuery &query)
{
    // A refused order is answered at once, without a thread.
    auto order = reviewOrder(m_station->workDir(), query);
    if (const auto *refused = std::get_if<RecordsAnswer>(&order))
        return recordsReply(*refused);
    HttpFront::Answer answer;
    // HttpFront calls this with `deliver`. makeReview runs on m_reviewers' thread, and its result
    // is posted back to this object's thread, so deliver and the socket write happen in the event
    // loop.
    answer.later = [this, order = std::get<ReviewOrder>(std::move(order))](
                       HttpFront::Answer::Deliver deliver) {
        m_reviewers.start([this, order, deliver = std::move(deliver)] {
            const RecordsAnswer made = makeReview(order);
            QMetaObject::invokeMethod(
                this, [made, deliver] { deliver(recordsReply(made)); }, Qt::QueuedConnection);
        });
    };
    return answer;
}

HttpFront::Answer ConsoleServer::pageFile(const QString &path) const
{
    // A resource that fails to open ends in the same 404 as an unknown path.
    for (const PageFile &file : pageFiles) {
        if (path != QLatin1String(file.path))
            continue;
        QFile resource(QLatin1String(file.resource));
        if (!resource.open(QIODevice::ReadOnly))
            break;
        // The page's own files and its WebSocket are asked for with the token it came with.
        return reply(
            200, file.type,
            resource.readAll().replace(tokenMark, QByteArray::fromStdString(m_token.text())));
    }
    return plain(404, "not found");
}

void ConsoleServer::acceptWebSockets()
{
    // Takes every pending WebSocket, not just one per signal.
    while (auto socket = m_http->nextWebSocket())
        admit(std::move(socket));
}

void ConsoleServer::admit(std::unique_ptr<QWebSocket> socket)
{
    const QString peer = socket->peerAddress().toString();
    QWebSocket *raw = socket.get();
    // The token was checked with the upgrade request. A page of another site could still
    // have a browser open a WebSocket here; only this console's own page may.
    const QString origin = socket->origin();
    const QByteArray host = socket->request().rawHeader("Host");
    if (!origin.isEmpty() && origin != QStringLiteral("http://") + QString::fromLatin1(host)) {
        log(QStringLiteral("refused a live connection from %1: page of another origin").arg(peer));
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated,
                   QStringLiteral("only the console's own page may connect"));
        connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
        (void)socket.release();
        return;
    }
    // Checked after the origin, so a foreign page never takes up a client's place.
    if (clientCount() >= m_limits.maxClients) {
        log(QStringLiteral("refused a live connection from %1: %2 clients already")
                .arg(peer)
                .arg(m_limits.maxClients));
        raw->sendTextMessage(QString::fromUtf8(
            errorMessage(QStringLiteral("the console has %1 clients already; close one and reload")
                             .arg(m_limits.maxClients))));
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many clients"));
        connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
        (void)socket.release();
        return;
    }

    auto client = std::make_unique<Client>();
    client->socket = std::move(socket);
    Client *c = client.get();
    m_clients.push_back(std::move(client));
    // 65536 bytes. Larger frames are cut by the socket itself, while those between 4096 and 65536
    // reach parseClientMessage and get an error message back.
    raw->setMaxAllowedIncomingMessageSize(16 * static_cast<quint64>(maxMessageBytes));
    // The raw pointer c stays valid while the client is in m_clients; drop disconnects these slots
    // before erasing it.
    connect(raw, &QWebSocket::textMessageReceived, this,
            [this, c](const QString &text) { receive(c, text); });
    connect(raw, &QWebSocket::binaryMessageReceived, this, [raw] {
        raw->sendTextMessage(QString::fromUtf8(
            errorMessage(QStringLiteral("the console takes text messages only"))));
    });
    connect(raw, &QWebSocket::disconnected, this, [this, c] { drop(c); });
    connect(raw, &QWebSocket::bytesWritten, this,
            [c](qint64 bytes) { c->unwritten = std::max<qint64>(0, c->unwritten - bytes); });

    // Set before the hello, which carries everything, so the next push sends only what is added
    // after it.
    c->heard = heardNow();
    raw->sendTextMessage(QString::fromUtf8(stateMessage(c->heard, plantState(*m_station), true)));
}

void ConsoleServer::drop(Client *client)
{
    // A client already dropped is not found, so a second call does nothing.
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [client](const auto &c) { return c.get() == client; });
    if (it == m_clients.end())
        return;
    // Not here, inside its own signal: at the next turn.
    QWebSocket *socket = (*it)->socket.release();
    socket->disconnect(this);
    socket->deleteLater();
    m_clients.erase(it);
}

void ConsoleServer::receive(Client *client, const QString &text)
{
    QWebSocket *socket = client->socket.get();
    QString error;
    // Encoded back to UTF-8, so maxMessageBytes counts bytes and not characters.
    const std::optional<ClientMessage> message = parseClientMessage(text.toUtf8(), error);
    if (!message) {
        socket->sendTextMessage(QString::fromUtf8(errorMessage(error)));
        return;
    }
    const qint64 id = message->id;
    const QString line = message->line;
    // The reply may run after the socket has gone; the QPointer then reads null.
    QPointer<QWebSocket> to(socket);
    const bool queued = m_queue.push(
        {line.toStdString(), [to, id, line](const std::string &answer) {
             // A client gone meanwhile: the command ran all the same.
             if (!to)
                 return;
             to->sendTextMessage(QString::fromUtf8(
                 json(QJsonObject{{QStringLiteral("type"), QStringLiteral("answer")},
                                  {QStringLiteral("id"), id},
                                  {QStringLiteral("line"), line},
                                  {QStringLiteral("answer"), QString::fromStdString(answer)}})));
         }});
    if (!queued) {
        // The id is included so the page knows which command was not run.
        socket->sendTextMessage(QString::fromUtf8(errorMessage(
            QStringLiteral("the panel is busy: %1 commands wait already; \"%2\" was not run")
                .arg(m_queue.capacity())
                .arg(line),
            id)));
        return;
    }
    // Started only when idle, so a burst of messages shares one turn instead of restarting the
    // wait.
    if (!m_runTimer.isActive())
        m_runTimer.start();
}

void ConsoleServer::runQueued()
{
    // stationChanged follows, so the commands' effects are sampled and pushed.
    m_queue.runSome(m_limits.commandsPerTurn, m_execute);
    stationChanged();
    // Commands left over run at a later turn, with the panel's own events in between.
    if (!m_queue.empty())
        m_runTimer.start();
}

void ConsoleServer::followStation(const Station &station, bool anotherHistory)
{
    m_station = &station;
    // The timeline starts afresh from the new station's history.
    if (anotherHistory)
        m_timeline.beginAnotherHistory(station, m_sessionClock());
    stationChanged();
}

void ConsoleServer::stationChanged()
{
    sample();
    // A push already pending sends the newest state anyway. Otherwise pushes are kept
    // pushIntervalMs apart: 40 ms after the last push with an interval of 100, the timer waits 60
    // ms; after 150 ms it fires at once.
    if (m_pushTimer.isActive())
        return;
    const qint64 since = m_sincePush.elapsed();
    m_pushTimer.start(
        since >= m_limits.pushIntervalMs ? 0 : static_cast<int>(m_limits.pushIntervalMs - since));
}

void ConsoleServer::sample()
{
    const std::int64_t now = m_sessionClock();
    const auto &setPoints = m_station->settings().OvenSetPoints;
    const int step = m_station->oven().SpeedStep;
    // A speed step outside the set-point table gives set point 0.
    const int setPoint = step >= 0 && step < static_cast<int>(setPoints.size())
        ? setPoints[static_cast<std::size_t>(step)]
        : 0;
    m_trends.add({now, scaleWeightShown(m_station->form()), m_station->plant().OvenTemperature,
                  setPoint, step});
    m_timeline.observe(*m_station, now);
}

void ConsoleServer::push()
{
    // Restarted even with no clients, so the interval counts from this moment.
    m_sincePush.restart();
    if (m_clients.empty())
        return;
    // Made once for all the pages that have heard the same: all of them but one that
    // connected since the last push.
    const QJsonObject state = plantState(*m_station);
    const Heard now = heardNow();
    std::vector<std::pair<Heard, QString>> made;
    std::vector<Client *> stuck;
    for (auto &client : m_clients) {
        // A page that takes nothing in gets nothing more: its state would pile up here.
        if (client->unwritten > maxUnwritten) {
            stuck.push_back(client.get());
            continue;
        }
        // One message per distinct Heard. Clients that heard the same share it, so usually one is
        // built, plus one for each client that connected since the last push.
        auto it = std::find_if(made.begin(), made.end(),
                               [&](const auto &m) { return m.first == client->heard; });
        if (it == made.end())
            it = made.insert(
                made.end(),
                {client->heard, QString::fromUtf8(stateMessage(client->heard, state, false))});
        // Counts up what sendTextMessage reports as sent; bytesWritten counts it down.
        client->unwritten += client->socket->sendTextMessage(it->second);
        client->heard = now;
    }
    for (Client *client : stuck) {
        log(QStringLiteral("dropped a live connection from %1: it reads nothing")
                .arg(client->socket->peerAddress().toString()));
        // Aborted before drop, so the connection ends now rather than waiting for a close
        // handshake with a client that reads nothing.
        client->socket->abort();
        drop(client);
    }
}

ConsoleServer::Heard ConsoleServer::heardNow() const
{
    return {m_trends.generation(), m_trends.samples().size(), m_timeline.epoch(),
            m_timeline.added()};
}

QByteArray ConsoleServer::stateMessage(const Heard &heard, const QJsonObject &state, bool hello)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("state")},
                        {QStringLiteral("now"), static_cast<qint64>(m_sessionClock())},
                        {QStringLiteral("state"), state},
                        {QStringLiteral("queued"), static_cast<int>(m_queue.size())}};
    if (hello) {
        message.insert(QStringLiteral("malfunctionNames"), malfunctionNames());
        message.insert(QStringLiteral("queueCapacity"), static_cast<int>(m_queue.capacity()));
        message.insert(QStringLiteral("timelineCapacity"),
                       static_cast<qint64>(m_timeline.capacity()));
    }
    const auto &samples = m_trends.samples();
    std::size_t trendsFrom = heard.trends;
    // On the hello, or when the trend buffer's generation changed, the page's rows no longer
    // match, so it gets every row from 0, marked as a reset.
    if (hello || heard.trendGeneration != m_trends.generation()) {
        message.insert(QStringLiteral("trendsReset"), true);
        trendsFrom = 0;
    }
    if (trendsFrom < samples.size())
        message.insert(QStringLiteral("trends"), trendRows(samples, trendsFrom));
    // The timeline's additions, which the page places by time as the timeline does; all of
    // it, marked as a reset, when rows went away since the page last heard.
    std::optional<std::vector<TimelineEvent>> added;
    // addedSince gives no value when the rows the page last heard of are gone; then the whole
    // timeline is sent as a reset.
    if (!hello && heard.timelineEpoch == m_timeline.epoch())
        added = m_timeline.addedSince(heard.timelineAdded);
    if (!added) {
        message.insert(QStringLiteral("timelineReset"), true);
        message.insert(QStringLiteral("timeline"), timelineRows(m_timeline.events()));
    } else if (!added->empty()) {
        message.insert(QStringLiteral("timeline"), timelineRows(*added));
    }
    return json(message);
}

} // namespace vantor::console
