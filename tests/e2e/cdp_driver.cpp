// A small driver of a headless Chromium over the DevTools protocol, for the console's
// end-to-end test. It attaches to the browser's first page and runs the steps read from
// standard input, one a line:
//   open URL              navigate and wait for the page's load event
//   eval EXPRESSION       print the expression's value as JSON
//   wait SECONDS EXPRESSION   until the expression is true; exit 1 when it never is
//   downloads DIR         files the page downloads go to DIR
//   downloaded N SECONDS  until N downloads have completed
//   accept-dialogs        confirm() and alert() are answered "OK"
//   texts SECONDS PATTERN SELECTOR   until there are elements that SELECTOR finds and the
//                         text of every one matches the regular expression PATTERN (no
//                         spaces); else the texts that do not are printed
//   screenshot FILE       the page as a PNG
// Exit status 0 when every step held, 1 at the first that did not (said on stderr), 2 for
// a browser that cannot be reached.
//   cdp-driver DEVTOOLS_PORT < steps

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <QTimer>
#include <QWebSocket>

#include <cstdio>
#include <optional>

namespace {

// Holds one WebSocket to a page target. Command replies are stored by id in m_replies, while
// events update counters and flags. until() pumps the Qt event loop, so both kinds of message
// arrive during a blocking wait.
class Browser
{
public:
    // Reads the DevTools HTTP target list, takes the first target of type page, opens its debugger
    // WebSocket and enables page events. It returns false when no page is listed, the socket does
    // not connect within 10 s, or Page.enable fails.
    bool attach(quint16 port)
    {
        QNetworkAccessManager http;
        std::unique_ptr<QNetworkReply> reply(http.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A local event loop waits for the HTTP reply; no timeout applies to it.
        loop.exec();
        QString page;
        for (const QJsonValue target : QJsonDocument::fromJson(reply->readAll()).array()) {
            if (target[QLatin1String("type")].toString() == QLatin1String("page")) {
                page = target[QLatin1String("webSocketDebuggerUrl")].toString();
                break;
            }
        }
        if (page.isEmpty())
            return false;
        // Messages with an id answer a call and are filed under that id; all others are treated as
        // events.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &t) {
            const QJsonObject message = QJsonDocument::fromJson(t.toUtf8()).object();
            if (message.contains(QLatin1String("id")))
                m_replies.insert(message[QLatin1String("id")].toInt(), message);
            else
                event(message);
        });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] { m_closed = true; });
        m_socket.open(QUrl(page));
        // Page.enable is what makes Page.loadEventFired arrive, and open() waits for that event.
        return until([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000)
            && call(QStringLiteral("Page.enable")).has_value();
    }

    // The result of one command, or empty with the reason on stderr.
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params = {},
                                    int timeoutMs = 30000)
    {
        // Ids start at 1 and only grow; event() draws from the same counter, so no two commands
        // share an id.
        const int id = ++m_lastId;
        m_socket.sendTextMessage(
            QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("id"), id},
                                                        {QStringLiteral("method"), method},
                                                        {QStringLiteral("params"), params}})
                                  .toJson(QJsonDocument::Compact)));
        // Replies can arrive in any order; waiting on this id picks out this call's reply.
        if (!until([&] { return m_replies.contains(id); }, timeoutMs)) {
            std::fprintf(stderr, "cdp-driver: no answer to %s\n", qPrintable(method));
            return std::nullopt;
        }
        // take removes the reply, so answered entries do not pile up in m_replies.
        const QJsonObject reply = m_replies.take(id);
        if (reply.contains(QLatin1String("error"))) {
            std::fprintf(stderr, "cdp-driver: %s: %s\n", qPrintable(method),
                         QJsonDocument(reply[QLatin1String("error")].toObject())
                             .toJson(QJsonDocument::Compact)
                             .constData());
            return std::nullopt;
        }
        return reply[QLatin1String("result")].toObject();
    }

    std::optional<QJsonValue> evaluate(const QString &expression)
    {
        // returnByValue returns the value itself as JSON rather than a remote reference, and
        // awaitPromise makes a promise report its settled value.
        const auto result = call(QStringLiteral("Runtime.evaluate"),
                                 {{QStringLiteral("expression"), expression},
                                  {QStringLiteral("returnByValue"), true},
                                  {QStringLiteral("awaitPromise"), true}});
        if (!result)
            return std::nullopt;
        if (result->contains(QLatin1String("exceptionDetails"))) {
            std::fprintf(stderr, "cdp-driver: %s threw: %s\n", qPrintable(expression),
                         QJsonDocument((*result)[QLatin1String("exceptionDetails")].toObject())
                             .toJson(QJsonDocument::Compact)
                             .constData());
            return std::nullopt;
        }
        // An undefined result has no value field, so the lookup gives an undefined QJsonValue.
        return (*result)[QLatin1String("result")][QLatin1String("value")];
    }

    bool open(const QString &url)
    {
        // Cleared before navigating, so a load event from the previous page cannot satisfy the
        // wait.
        m_loaded = false;
        return call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}})
            && until([this] { return m_loaded; }, 30000);
    }

    void acceptDialogs() { m_acceptDialogs = true; }
    int downloads() const { return m_downloads; }

    // Polls done and processes events between polls; it returns false on timeout or once the
    // socket has closed. done is checked first, so a condition that is already true succeeds even
    // with a zero timeout.
    template <typename Done> bool until(Done done, int timeoutMs)
    {
        QTimer timeout;
        timeout.setSingleShot(true);
        timeout.start(timeoutMs);
        while (!done()) {
            if (!timeout.isActive() || m_closed)
                return false;
            // Sleeps until an event arrives or 50 ms pass, so the expiry of the timeout timer is
            // noticed.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

private:
    void event(const QJsonObject &message)
    {
        const QString method = message[QLatin1String("method")].toString();
        if (method == QLatin1String("Page.loadEventFired"))
            m_loaded = true;
        if (method == QLatin1String("Browser.downloadProgress")
            && message[QLatin1String("params")][QLatin1String("state")].toString()
                == QLatin1String("completed"))
            ++m_downloads;
        if (method == QLatin1String("Page.javascriptDialogOpening") && m_acceptDialogs) {
            // The dialog's message is printed on one line, with newlines replaced by spaces.
            std::printf(
                "dialog: %s\n",
                qPrintable(
                    message[QLatin1String("params")][QLatin1String("message")].toString().replace(
                        u'\n', u' ')));
            // Answered without waiting: the page is blocked until it is.
            m_socket.sendTextMessage(QString::fromUtf8(
                QJsonDocument(
                    QJsonObject{
                        {QStringLiteral("id"), ++m_lastId},
                        {QStringLiteral("method"), QStringLiteral("Page.handleJavaScriptDialog")},
                        {QStringLiteral("params"), QJsonObject{{QStringLiteral("accept"), true}}}})
                    .toJson(QJsonDocument::Compact)));
        }
    }

    QWebSocket m_socket;
    // Replies not yet taken by their caller, keyed by command id.
    QHash<int, QJsonObject> m_replies;
    int m_lastId = 0;
    bool m_loaded = false;
    bool m_acceptDialogs = false;
    // The number of downloads reported completed since downloads were enabled.
    int m_downloads = 0;
    // The browser has gone: nothing more will come.
    bool m_closed = false;
};

// Follows JavaScript truthiness for JSON values: false, 0, the empty string, null and undefined
// are false, while arrays and objects, even empty ones, are true.
bool truthy(const QJsonValue &v)
{
    return v.isBool()  ? v.toBool()
        : v.isDouble() ? v.toDouble() != 0
        : v.isString() ? !v.toString().isEmpty()
                       : !v.isNull() && !v.isUndefined();
}

// A string as a JavaScript literal.
QString literal(const QString &text)
{
    // A one-element JSON array such as ["a\"b"] carries the string with JSON escaping, which
    // JavaScript also accepts; dropping its first and last bytes leaves the quoted literal.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool textsMatch(Browser &browser, double seconds, const QString &pattern, const QString &selector)
{
    // The texts that do not match, or null while there are none to match.
    const QString expression
        = QStringLiteral("(() => { const all = [...document.querySelectorAll(%1)]"
                         ".map((e) => e.textContent); const re = new RegExp(%2); "
                         "return all.length ? all.filter((t) => !re.test(t)) : null; "
                         "})()")
              .arg(literal(selector), literal(pattern));
    std::optional<QJsonValue> value;
    // Each poll re-evaluates the expression, so value keeps the last answer for the failure
    // message.
    const bool held = browser.until(
        [&] {
            value = browser.evaluate(expression);
            // Only an empty array counts as success: null means the selector matched nothing yet,
            // and a non-empty array lists the texts that failed.
            return value && value->isArray() && value->toArray().isEmpty();
        },
        static_cast<int>(seconds * 1000));
    if (!held)
        std::fprintf(
            stderr, "cdp-driver: within %g s, not every text of %s is /%s/: %s\n", seconds,
            qPrintable(selector), qPrintable(pattern),
            value && value->isArray()
                ? QJsonDocument(value->toArray()).toJson(QJsonDocument::Compact).constData()
                : "none there");
    return held;
}

bool step(Browser &browser, const QString &line)
{
    // section splits at single spaces: verb is everything before the first space, and rest is
    // everything after it, inner spaces included.
    const QString verb = line.section(u' ', 0, 0);
    const QString rest = line.section(u' ', 1);
    if (verb == QLatin1String("open"))
        return browser.open(rest);
    if (verb == QLatin1String("accept-dialogs")) {
        browser.acceptDialogs();
        return true;
    }
    if (verb == QLatin1String("downloads"))
        return browser
            .call(QStringLiteral("Browser.setDownloadBehavior"),
                  {{QStringLiteral("behavior"), QStringLiteral("allow")},
                   {QStringLiteral("downloadPath"), rest},
                   {QStringLiteral("eventsEnabled"), true}})
            .has_value();
    if (verb == QLatin1String("downloaded")) {
        // toInt gives 0 for a missing or malformed count, and downloads() >= 0 then holds at once.
        const int count = rest.section(u' ', 0, 0).toInt();
        const double seconds = rest.section(u' ', 1, 1).toDouble();
        const bool done = browser.until([&] { return browser.downloads() >= count; },
                                        static_cast<int>(seconds * 1000));
        if (!done)
            std::fprintf(stderr, "cdp-driver: %d of %d downloads done within %g s\n",
                         browser.downloads(), count, seconds);
        return done;
    }
    if (verb == QLatin1String("eval")) {
        const auto value = browser.evaluate(rest);
        if (!value)
            return false;
        // The value is wrapped in an array because QJsonDocument cannot hold a bare scalar, so 42
        // prints as [42].
        std::printf("%s\n",
                    QJsonDocument(QJsonArray{*value}).toJson(QJsonDocument::Compact).constData());
        return true;
    }
    if (verb == QLatin1String("wait")) {
        const double seconds = rest.section(u' ', 0, 0).toDouble();
        const QString expression = rest.section(u' ', 1);
        std::optional<QJsonValue> value;
        const bool held = browser.until(
            [&] {
                value = browser.evaluate(expression);
                return value && truthy(*value);
            },
            static_cast<int>(seconds * 1000));
        if (!held)
            std::fprintf(stderr, "cdp-driver: not so within %g s: %s\n", seconds,
                         qPrintable(expression));
        return held;
    }
    if (verb == QLatin1String("texts"))
        return textsMatch(browser, rest.section(u' ', 0, 0).toDouble(), rest.section(u' ', 1, 1),
                          rest.section(u' ', 2));
    if (verb == QLatin1String("screenshot")) {
        const auto shot = browser.call(QStringLiteral("Page.captureScreenshot"),
                                       {{QStringLiteral("format"), QStringLiteral("png")}});
        QFile file(rest);
        // Fails when the capture fails, the file cannot be opened, or nothing is written.
        return shot && file.open(QIODevice::WriteOnly)
            && file.write(
                   QByteArray::fromBase64((*shot)[QLatin1String("data")].toString().toLatin1()))
            > 0;
    }
    std::fprintf(stderr, "cdp-driver: unknown step %s\n", qPrintable(verb));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: cdp-driver DEVTOOLS_PORT < steps\n");
        return 2;
    }
    Browser browser;
    // A non-numeric port converts to 0.
    if (!browser.attach(static_cast<quint16>(QString::fromLocal8Bit(argv[1]).toUInt()))) {
        std::fprintf(stderr, "cdp-driver: no browser page on port %s\n", argv[1]);
        return 2;
    }
    QTextStream in(stdin);
    for (QString line; in.readLineInto(&line);) {
        // Surrounding spaces are dropped, and blank lines and lines beginning with # are skipped.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Each step is echoed, cut to 100 characters, and stdout is flushed so the echo appears
        // before anything the step writes to stderr.
        std::printf("> %s\n", qPrintable(line.left(100)));
        std::fflush(stdout);
        if (!step(browser, line)) {
            std::fprintf(stderr, "cdp-driver: step failed: %s\n", qPrintable(line));
            // The first failing step ends the run with status 1, and no later step runs.
            return 1;
        }
        std::fflush(stdout);
    }
    return 0;
}
