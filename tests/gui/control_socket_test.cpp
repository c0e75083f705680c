/*
 * Tests a control socket that serves a running panel. Each test starts from RunningPanelFixture
 * with a listening ControlSocket whose handler passes every received line to panel->command.
 * Clients come in two kinds: a QLocalSocket that waits with the event loop running, and a raw
 * POSIX stream socket that reads only when asked. The tests cover the socket file's kind, mode and
 * removal; one answer per line, including malformed and overlong lines; dropping clients that
 * never read; the close and speed commands; and how listen treats a live socket, a stale socket or
 * a plain file at its path.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "attach.h"
#include "control_socket.h"
#include "forms/clock_driver.h"
#include "running_panel_fixture.h"
#include "station.h"

using namespace vantor;

namespace {

// The panel as main() wires it: each line of the socket runs as an event of the window.
class ControlSocketTest : public RunningPanelFixture
{
protected:
    void SetUp() override
    {
        RunningPanelFixture::SetUp();
        socket = makeSocket();
        // Listening must succeed before any test body runs, so each test starts with the socket
        // serving; on failure the message carries errorString.
        ASSERT_TRUE(socket->listen()) << socket->errorString().toStdString();
    }

    // Kept apart from SetUp so that tests can build a second socket or rebuild one after reset;
    // the handler reads panel through this at each line.
    std::unique_ptr<ControlSocket> makeSocket() const
    {
        return std::make_unique<ControlSocket>(
            qpath(controlSocketName),
            [this](const std::string &line) { return panel->command(line); });
    }

    QString socketPath() const { return qpath(controlSocketName); }

    // A client of the socket, connected.
    std::unique_ptr<QLocalSocket> connectClient() const
    {
        auto client = std::make_unique<QLocalSocket>();
        client->connectToServer(socketPath());
        // Waiting runs the event loop, which lets the server side accept the connection.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return client->state() == QLocalSocket::ConnectedState;
        })) << client->errorString().toStdString();
        return client;
    }

    // A client of plain POSIX calls, which reads only when told to.
    int connectRawClient() const
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(socketPath());
        // The name is copied without its terminating zero; the zeroed address supplies it, which
        // needs the path to be shorter than sun_path.
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Sends the bytes and waits, with the panel's event loop running, for the answer line.
    static std::string ask(QLocalSocket &client, const QByteArray &bytes)
    {
        client.write(bytes);
        client.flush();
        // After 10 seconds a marker string comes back, so a missing answer fails the comparison
        // instead of hanging the test.
        if (!QTest::qWaitFor([&] { return client.canReadLine(); }, 10000))
            return "(no answer)";
        // chopped(1) drops the newline, so "ok\n" compares as "ok".
        return client.readLine().chopped(1).toStdString();
    }

    std::unique_ptr<ControlSocket> socket;
};

// A socket file left behind as by a station that was killed: bound, then nobody listens.
void leaveStaleSocket(const QString &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket file, and closing without listen leaves a file that refuses
    // connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

} // namespace

TEST_F(ControlSocketTest, IsAPrivateSocketInTheWorkingDirectoryGoneAtTheEnd)
{
    struct stat file = {};
    ASSERT_EQ(::lstat(QFile::encodeName(socketPath()).constData(), &file), 0);
    EXPECT_TRUE(S_ISSOCK(file.st_mode));
    // The mask 07777 drops the file-type bits, leaving only the permissions, which must be owner
    // read and write.
    EXPECT_EQ(file.st_mode & 07777, 0600u);
    // Nothing else of its making stays beside it.
    EXPECT_EQ(QDir(m_dir.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Recepts.edb"), QStringLiteral("vantor.sock")}));

    // Destroying the ControlSocket removes its file.
    socket.reset();
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
}

TEST_F(ControlSocketTest, AnswersEachLineAsTheScriptLanguageRunsIt)
{
    const struct
    {
        QByteArray line;
        std::string answer;
    } cases[] = {
        {"touch iSL2", "ok"},
        {"print PageControl1", "ok PageControl1 Visible=1 Enabled=1 Page=1"},
        {"expect PageControl1.Page 1", "ok"},
        {"expect PageControl1.Page 0", "error: expect failed: PageControl1.Page expected 0, got 1"},
        {"  # a comment", "ok"},
        {"", "ok"},
        {"frobnicate now", "error: unknown command frobnicate"},
        {"touch Nothing", "error: unknown control Nothing"},
        {"type \"open", "error: unterminated text"},
        {"start", "error: the station is already running"},
        {"restart", "error: restart is not possible here: close the station and start it anew"},
        {"print StartB\r", "ok StartB Visible=1 Enabled=1 Color=clGreen Caption=\"СТАРТ\""},
        {QByteArray("touch \0iSL1", 11),
         "error: a command is UTF-8 text without control characters"},
        {"touch \xff\xfe", "error: a command is UTF-8 text without control characters"},
        {"\x1b[2J", "error: a command is UTF-8 text without control characters"},
        {QByteArray(5000, 'x'), "error: a command line holds at most 4096 bytes"},
    };
    auto client = connectClient();
    // The cases run in order on one client, so the earlier "touch iSL2" makes the next print
    // report Page=1. The line ending in "\r" answers as if it were "print StartB", and 5000 bytes
    // exceed the 4096-byte limit.
    for (const auto &c : cases)
        EXPECT_EQ(ask(*client, c.line + '\n'), c.answer) << c.line.left(40).toStdString();
    // The touch went to the screen as a touch on it would.
    EXPECT_FALSE(widget("TabSheet2")->isHidden());
}

TEST_F(ControlSocketTest, BadLinesChangeNothing)
{
    auto client = connectClient();
    // The station's revision is taken before the bad lines to show that none of them changed
    // station state.
    const std::uint64_t before = panel->station().revision();
    for (const QByteArray &line :
         {QByteArray("frobnicate"), QByteArray("touch Nothing"), QByteArray("\x01\x02\x03"),
          QByteArray("wait forever"), QByteArray("up StartB"), QByteArray(20000, '\xff')})
        EXPECT_TRUE(ask(*client, line + '\n').starts_with("error: "))
            << line.left(20).toStdString();
    EXPECT_EQ(panel->station().revision(), before);
    // Page is still 0, so no bad line switched the tab; the 20000 bytes of 0xff are both overlong
    // and not UTF-8.
    EXPECT_EQ(ask(*client, "expect PageControl1.Page 0\n"), "ok");
}

TEST_F(ControlSocketTest, AnOverlongLineGetsOneAnswerAndTheNextLineItsOwn)
{
    auto client = connectClient();
    // The long line comes in pieces, as a slow client sends it.
    for (int i = 0; i < 4; ++i)
        client->write(QByteArray(3000, 'y'));
    // The 4 × 3000 = 12000 bytes plus "y" form one line; its single error answer must come before
    // the answer to the print on the same write.
    EXPECT_EQ(ask(*client, "y\nprint PageControl1\n"),
              "error: a command line holds at most 4096 bytes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->canReadLine(); }));
    // Page=0 because nothing in this test touched a tab.
    EXPECT_EQ(client->readLine(), "ok PageControl1 Visible=1 Enabled=1 Page=0\n");
}

TEST_F(ControlSocketTest, ClientsThatDoNotReadTheirAnswersAreDroppedAndOthersServed)
{
    // A client that sends lines and never reads: far more answers pile up for it than the
    // panel keeps. Once dropped, its sending fails.
    const int flood = connectRawClient();
    ASSERT_GE(flood, 0);
    // Each send offers 1000 × 13 = 13000 bytes of requests whose answers this client never reads.
    const std::string lines = [] {
        std::string s;
        for (int i = 0; i < 1000; ++i)
            s += "print StartB\n";
        return s;
    }();
    bool dropped = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const ssize_t n
                = ::send(flood, lines.data(), lines.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            dropped = n < 0 && (errno == EPIPE || errno == ECONNRESET);
            return dropped;
        },
        60000));
    ::close(flood);

    auto client = connectClient();
    // Another client is still served after the flood.
    EXPECT_EQ(ask(*client, "expect StartB.Color clGreen\n"), "ok");
}

TEST_F(ControlSocketTest, CloseRunsTheShutdownAsTheWindowClosing)
{
    // The spy counts stationEnded, so the close must emit it exactly once.
    QSignalSpy ended(&panel->window(), &gui::MainWindow::stationEnded);
    auto client = connectClient();
    EXPECT_EQ(ask(*client, "close\n"), "ok");
    EXPECT_TRUE(panel->station().ended());
    EXPECT_EQ(ended.count(), 1);
    // The shutdown writes Vantor.ini.
    EXPECT_TRUE(QFileInfo::exists(qpath("Vantor.ini")));
    // The connection stays open after close, but later commands are refused.
    EXPECT_EQ(ask(*client, "print StartB\n"), "error: the station has ended");
}

TEST_F(ControlSocketTest, ASecondStationInTheDirectoryIsRefusedAndTheFirstGoesOn)
{
    auto second = makeSocket();
    // A second socket for the same path fails to listen while the first one serves, and its error
    // names the path.
    EXPECT_FALSE(second->listen());
    EXPECT_EQ(second->errorString(), QStringLiteral("another station answers on ") + socketPath());
    second.reset();

    auto client = connectClient();
    EXPECT_EQ(ask(*client, "expect StartB.Color clGreen\n"), "ok");
}

TEST_F(ControlSocketTest, AKilledStationsSocketIsTakenOverAndAnythingElseLeftAlone)
{
    socket.reset();
    // The stale file is taken over because nothing answers on it.
    leaveStaleSocket(socketPath());
    socket = makeSocket();
    ASSERT_TRUE(socket->listen()) << socket->errorString().toStdString();
    auto client = connectClient();
    EXPECT_EQ(ask(*client, "expect StartB.Color clGreen\n"), "ok");
    socket.reset();

    // A regular file at the path: listen refuses it, and reading it back afterwards shows its
    // contents are untouched.
    QFile other(socketPath());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a socket");
    other.close();
    socket = makeSocket();
    EXPECT_FALSE(socket->listen());
    EXPECT_EQ(socket->errorString(), socketPath() + QStringLiteral(" is there and is no socket"));
    socket.reset();
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "not a socket");
}

// The trainer's speed reaches the panel's clock; a factor outside 1 to 100 changes nothing.
TEST_F(ControlSocketTest, SpeedSetsThePanelsClock)
{
    gui::ClockDriver &clock = panel->clock();
    clock.start();
    const auto client = connectClient();
    // Zero, 101, a negative number and a non-number all give the same error and leave the speed at
    // 1.
    for (const char *bad : {"speed 0\n", "speed 101\n", "speed -1\n", "speed x\n"})
        EXPECT_EQ(ask(*client, bad), "error: speed takes a whole number from 1 to 100") << bad;
    EXPECT_EQ(clock.speed(), 1);
    EXPECT_EQ(ask(*client, "speed 100\n"), "ok");
    EXPECT_EQ(clock.speed(), 100);
    // At speed 100, half a second of station time is 500 / 100 = 5 ms of real time.
    EXPECT_LE(clock.nextWakeMs(), 5) << "the next half second of station time comes sooner";
}
