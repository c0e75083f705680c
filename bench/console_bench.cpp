// What the trainer's console costs the panel by the session's length. A session of each
// length is made on the virtual clock (a touch every half minute of plant time, a
// malfunction on and off every hour), then served as the panel serves it: the plant ticking
// in real time, an operator's touch a second, and pages held open by a child process, so
// that their CPU time is not the panel's. Measured: the panel's CPU, the bytes that one touch
// sends a page, and the console's review of the session: how long the panel's loop went
// without a turn while it was made, and when it was ready.
// Prints "key value" lines (keys ending in the session's hours) and "# " notes.
//
//   console_bench [--hours 1,8,24,100] [--seconds N] [--pages N]
#include "console_server.h"
#include "recipe_db.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebSocket>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vantor;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop, idle between events as the panel's is, until `done` or `ms` have
// passed.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QElapsedTimer since;
    since.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (done() || since.elapsed() > ms)
            loop.quit();
    });
    look.start(5);
    loop.exec();
    return done();
}

// Runs the event loop for `ms`, with no timer of its own but the one that ends it.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The pages, in the child: open until its standard input closes.
int runPages(const QUrl &url, int count)
{
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    long messages = 0;
    long bytes = 0;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [&messages, &bytes](const QString &text) {
                             ++messages;
                             bytes += text.toUtf8().size();
                         });
        socket->open(url);
        sockets.push_back(std::move(socket));
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    QCoreApplication::exec();
    std::printf("%ld %ld\n", messages, bytes);
    return 0;
}

void report(const std::string &key, int hours, double value)
{
    std::printf("%s_%dh %.6g\n", key.c_str(), hours, value);
    std::fflush(stdout);
}

void measure(int hours, int seconds, int pages)
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / "vantor-console-bench-XXXXXX").string();
    const std::string work = ::mkdtemp(pattern.data());
    bench::writeRecipes(work + "/Recepts.edb", 100);
    Journal journal(session::begin(work, work + "/sessions/bench"));
    std::ostringstream out;
    ScriptRunner runner(work, out);
    runner.setJournal(&journal);
    runner.answer("start");
    Station &station = *runner.running();
    console::ConsoleServer server(
        station, [&runner](const std::string &line) { return runner.answer(line); },
        [&station] { return station.now(); }, console::AccessToken::generate(),
        console::ConsoleServer::Limits{});
    server.setLog([](const QString &) {});
    runner.subscribe(&server.timeline());
    server.setRunningSession("bench", [] {});
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "console_bench: %s\n", qPrintable(server.errorString()));
        std::exit(1);
    }
    const auto act = [&](const std::string &line) {
        runner.answer(line);
        server.stationChanged();
    };

    QElapsedTimer made;
    made.start();
    for (int half = 0; half < hours * 120; ++half) {
        act(half % 2 == 0 ? "touch iSL2" : "touch iSL1");
        if (half % 120 == 0) {
            act("malfunction mixer on");
            act("malfunction mixer off");
        }
        act("wait 30");
    }
    std::printf("# %d h: session made in %.1f s\n", hours,
                static_cast<double>(made.elapsed()) / 1000);

    QUrl live(server.address());
    live.setScheme(QStringLiteral("ws"));
    live.setPath(QStringLiteral("/live"));

    // One page's message after one touch.
    {
        QWebSocket probe;
        std::vector<qsizetype> sizes;
        QObject::connect(&probe, &QWebSocket::textMessageReceived,
                         [&sizes](const QString &text) { sizes.push_back(text.toUtf8().size()); });
        probe.open(live);
        waitFor([&] { return !sizes.empty(); }, 10000);
        idle(200);
        const std::size_t before = sizes.size();
        act("touch iSL2");
        waitFor([&] { return sizes.size() > before; }, 10000);
        report("console.touch_message_bytes", hours,
               sizes.size() > before ? static_cast<double>(sizes[before]) : 0);
        probe.close();
        waitFor([&] { return server.clientCount() == 0; }, 10000);
    }

    // No pages: the panel's own cost with the console serving none, for scale.
    QProcess child;
    if (pages > 0) {
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--pages-of"), live.toString(), QString::number(pages)});
        child.waitForStarted(10000);
    }
    waitFor([&] { return server.clientCount() == pages; }, 20000);
    idle(500);

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { act("wait 0.5"); });
    QTimer touch;
    int touches = 0;
    QObject::connect(&touch, &QTimer::timeout,
                     [&] { act(++touches % 2 == 0 ? "touch iSL2" : "touch iSL1"); });
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    tick.start(500);
    touch.start(1000);
    idle(seconds * 1000);
    const double cpu = cpuSeconds() - cpuBefore;
    const double elapsed = static_cast<double>(wall.elapsed()) / 1000;
    tick.stop();
    touch.stop();
    report("console.cpu_percent", hours, 100 * cpu / elapsed);
    report("console.clients", hours, server.clientCount());
    if (pages > 0) {
        child.closeWriteChannel();
        child.waitForFinished(10000);
        long messages = 0;
        long bytes = 0;
        std::sscanf(child.readAllStandardOutput().constData(), "%ld %ld", &messages, &bytes);
        // With each page's first message, which holds the whole history.
        report("console.bytes_per_page_second", hours,
               static_cast<double>(bytes) / pages / elapsed);
    }

    // The review, with the loop's longest time without a turn meanwhile.
    QNetworkAccessManager http;
    QUrl reviewUrl(server.address());
    reviewUrl.setPath(QStringLiteral("/records/review"));
    QNetworkRequest request(reviewUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    QElapsedTimer turns;
    qint64 longest = 0;
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout,
                     [&] { longest = std::max(longest, turns.restart()); });
    QElapsedTimer ready;
    ready.start();
    turns.start();
    turn.start(1);
    std::unique_ptr<QNetworkReply> reply(http.post(request, QByteArray()));
    waitFor([&] { return reply->isFinished(); }, 600000);
    const double readyMs = static_cast<double>(ready.elapsed());
    turn.stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        std::printf("# %d h: the review answered %d\n", hours, status);
    report("review.ready_ms", hours, readyMs);
    report("review.panel_blocked_ms", hours, static_cast<double>(longest));
    std::filesystem::remove_all(work);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--pages-of") == 0)
        return runPages(QUrl(QString::fromLocal8Bit(argv[2])), std::atoi(argv[3]));
    std::vector<int> hours{1, 8, 24, 100};
    int seconds = 10;
    int pages = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--hours") {
            hours.clear();
            std::istringstream list(argv[i + 1]);
            for (std::string h; std::getline(list, h, ',');)
                hours.push_back(std::atoi(h.c_str()));
        } else if (option == "--seconds") {
            seconds = std::atoi(argv[i + 1]);
        } else if (option == "--pages") {
            pages = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "console_bench: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    for (const int h : hours) {
        if (h < 1 || seconds < 1 || pages < 0) {
            std::fprintf(stderr,
                         "console_bench: hours and seconds are at least 1, pages at least 0\n");
            return 2;
        }
    }
    for (const int h : hours)
        measure(h, seconds, pages);
    return 0;
}
