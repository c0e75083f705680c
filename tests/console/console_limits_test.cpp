// The console under hostile clients, on real sockets: connections that never finish their
// request, and bodies that nobody asked for. The panel's descriptors and memory are the
// station's; the console's clients get at most a refusal.
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console_fixture.h"

using namespace vantor::console;
using namespace vantor::console::test;

namespace {

// The status line and the rest of what a raw client got, once the server closed or
// `done` held.
struct RawExchange
{
    QTcpSocket socket;
    QByteArray received;

    bool open(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; },
                               5000);
    }
    bool closedByServer()
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; },
                               10000);
    }
    QByteArray statusLine() const { return received.left(received.indexOf("\r\n")); }
};

// A GET of / with the token on a fresh connection: its status line, or empty when the
// console did not answer.
QByteArray trainerStatus(quint16 port)
{
    RawExchange trainer;
    if (!trainer.open(port))
        return {};
    trainer.socket.write(QByteArray("GET /?token=") + token.c_str()
                         + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    trainer.closedByServer();
    return trainer.statusLine();
}

// The flood runs in a child process with descriptors of its own, as another program would:
// `count` connections to `port`, each sending a request line and no more. It tells the
// parent on `ready` how many it opened, and on `report`, when `go` says so, how many the
// server has closed. Only system calls here: the parent has threads.
[[noreturn]] void flood(quint16 port, int count, int ready, int go, int report)
{
    const rlimit enough{4096, 4096};
    ::setrlimit(RLIMIT_NOFILE, &enough);
    static std::array<int, 2048> fds;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const char line[] = "GET / HTTP/1.1\r\n";
    // In rounds smaller than the queue of the console's listening socket, each begun at once:
    // a handshake dropped from a full queue would come back only a second or more later.
    int opened = 0;
    for (bool failed = false; opened < count && !failed;) {
        const int round = std::min(32, count - opened);
        int *const batch = fds.data() + opened;
        for (int i = 0; i < round; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            batch[i] = fd;
            if (fd >= 0)
                (void)::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
        }
        for (int i = 0; i < round; ++i) {
            const int fd = batch[i];
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            failed = failed || fd < 0 || ::poll(&p, 1, 10000) != 1
                || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0;
            // A refused one may be closed already: the write's failure is no matter.
            if (!failed)
                (void)::send(fd, line, sizeof line - 1, MSG_NOSIGNAL);
        }
        if (!failed)
            opened += round;
    }
    (void)::write(ready, &opened, sizeof opened);
    char byte = 0;
    (void)::read(go, &byte, 1);

    // Closed: end of stream, or a reset, after whatever answer came first.
    int closed = 0;
    for (int i = 0; i < opened; ++i) {
        const int fd = fds[static_cast<std::size_t>(i)];
        pollfd p{fd, POLLIN, 0};
        for (;;) {
            if (::poll(&p, 1, 15000) <= 0)
                break;
            char buffer[512];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EAGAIN)
                continue;
            if (n <= 0) {
                ++closed;
                break;
            }
        }
    }
    (void)::write(report, &closed, sizeof closed);
    ::_exit(0);
}

// Waits for an int on `fd` in the event loop, which serves the console meanwhile without
// a pause: a console that is slow to accept would have the flood's connections wait.
bool readInt(int fd, int &value, int timeoutMs)
{
    QSocketNotifier notifier(fd, QSocketNotifier::Read);
    QEventLoop loop;
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && ::read(fd, &value, sizeof value) == sizeof value;
}

class ConsoleLimitsTest : public ConsoleServerTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        ConsoleServerTest::SetUp();
    }
    void TearDown() override { ::setrlimit(RLIMIT_NOFILE, &saved); }

    rlimit saved{};
};

TEST_F(ConsoleLimitsTest, HalfOpenConnectionsCostTheTrainerAtMostARefusedPage)
{
    // The usual limit of a desktop session, and a few more connections than it allows.
    const int connections = 1050;
    if (saved.rlim_max < 2 * static_cast<rlim_t>(connections))
        GTEST_SKIP() << "the hard limit of descriptors is too low for the flood";
    const rlimit usual{1024, saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &usual), 0);

    std::array<int, 2> ready{}, go{}, report{};
    ASSERT_EQ(::pipe(ready.data()), 0);
    ASSERT_EQ(::pipe(go.data()), 0);
    ASSERT_EQ(::pipe(report.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        flood(server->port(), connections, ready[1], go[0], report[1]);

    int opened = 0;
    ASSERT_TRUE(readInt(ready[0], opened, 60000)) << "the flood never got going";
    EXPECT_EQ(opened, connections);

    // With the flood in place the panel still opens its files, and starts a thread, whose
    // event loop needs descriptors of its own.
    std::vector<int> files;
    files.reserve(100);
    for (int i = 0; i < 100; ++i)
        files.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(std::all_of(files.begin(), files.end(), [](int fd) { return fd >= 0; }));
    for (const int fd : files)
        if (fd >= 0)
            ::close(fd);
    QThread worker;
    worker.start();
    worker.quit();
    EXPECT_TRUE(worker.wait(10000));

    // The trainer is refused at most while the half-open ones hold their places, and
    // served once they are closed, which they all are.
    const QByteArray now = trainerStatus(server->port());
    EXPECT_TRUE(now.startsWith("HTTP/1.1 200") || now.startsWith("HTTP/1.1 503")) << now.data();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return trainerStatus(server->port()).startsWith("HTTP/1.1 200"); }, 30000));
    (void)::write(go[1], "g", 1);
    int closed = 0;
    EXPECT_TRUE(readInt(report[0], closed, 60000));
    EXPECT_EQ(closed, opened) << "every half-open connection is closed by the console";
    int status = 0;
    ::waitpid(child, &status, 0);
    for (const int fd : {ready[0], ready[1], go[0], go[1], report[0], report[1]})
        ::close(fd);

    // A flood is told in the log, not once a connection.
    EXPECT_LT(logged.size(), 10u);
    expectTokenNeverLogged();
}

// A connection gives its place back when it goes, a live one too: a console allowed four at
// once serves forty, one after another.
TEST_F(ConsoleLimitsTest, PlacesComeBackWhenConnectionsGo)
{
    ConsoleServer::Limits limits;
    limits.http.maxConnections = 4;
    serve(limits);
    for (int i = 0; i < 10; ++i) {
        const auto live = connectLive();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == 1; }, 5000)) << i;
        live->socket->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->clientCount() == 0; }, 5000)) << i;
        QTcpSocket refused;
        EXPECT_TRUE(upgradeStatus(server->port(), "", refused).startsWith("HTTP/1.1 401")) << i;
        EXPECT_TRUE(trainerStatus(server->port()).startsWith("HTTP/1.1 200")) << i;
        EXPECT_TRUE(trainerStatus(server->port()).startsWith("HTTP/1.1 200")) << i;
    }
}

// A request is decided on its head: the console answers a body it does not take, or a head
// it cannot, before it would have to read a byte of the body, never reads it, and says so
// once in the log.
TEST_F(ConsoleLimitsTest, ARequestIsRefusedFromItsHeadAndItsBodyNeverRead)
{
    const std::string withToken = "?token=" + token;
    const std::string cases[][3] = {
        {"POST /records/review HTTP/1.1\r\nContent-Length: 1073741824\r\n", "HTTP/1.1 401",
         "refused /records/review from 127.0.0.1: no token"},
        {"POST /records/review" + withToken + " HTTP/1.1\r\nContent-Length: 1073741824\r\n",
         "HTTP/1.1 413", "refused /records/review from 127.0.0.1: a body of 1073741824 bytes"},
        {"GET /" + withToken + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n", "HTTP/1.1 413",
         "refused / from 127.0.0.1: a body of unknown length"},
        {"PUT /" + withToken + " HTTP/1.1\r\nContent-Length: 1073741824\r\n", "HTTP/1.1 405",
         "refused PUT / from 127.0.0.1"},
        // A head that no request of the console has is refused as soon as that is clear.
        {"GET /" + withToken + " HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n",
         "HTTP/1.1 431", "refused a request from 127.0.0.1: the request's head is too long"},
        {"GET /" + withToken + " HTTP/2.0\r\n", "HTTP/1.1 505",
         "refused a request from 127.0.0.1: the console speaks HTTP/1.1"},
    };
    for (const auto &[head, status, line] : cases) {
        const std::size_t before = logged.size();
        RawExchange client;
        ASSERT_TRUE(client.open(server->port()));
        // The head and the first 4 MB of the body at once.
        client.socket.write(QByteArray::fromStdString(head) + "Host: 127.0.0.1\r\n\r\n"
                            + QByteArray(4 << 20, 'b'));
        EXPECT_TRUE(client.closedByServer()) << head;
        EXPECT_TRUE(client.statusLine().startsWith(status.c_str()))
            << head << client.received.left(200).data();
        ASSERT_EQ(logged.size(), before + 1) << head;
        EXPECT_NE(logged.back().find(line), std::string::npos) << logged.back();
    }
    expectTokenNeverLogged();
}

} // namespace
