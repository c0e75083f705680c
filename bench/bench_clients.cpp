/*
 * Two client loops for the panel's servers. The console loop opens `count` WebSockets and polls
 * `/panel.png` on a timer. The Modbus loop issues three reads per period. Each loop counts what it
 * receives and stops once standard input reaches end or fails, then prints its totals.
 */
#include "bench_clients.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <modbus/modbus.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "register_map.h"

namespace vantor::bench {

int runConsoleClients(int argc, char *argv[], const std::string &liveUrl, int count, int watchers)
{
    QCoreApplication app(argc, argv);
    const QUrl url(QString::fromStdString(liveUrl));
    // The sockets and counters live in this frame until exec returns, so the lambdas can safely
    // capture them by reference.
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    long messages = 0;
    long bytes = 0;
    int connected = 0;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::connected, [&connected] { ++connected; });
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [&messages, &bytes](const QString &text) {
                             ++messages;
                             // `QString::size` counts UTF-16 units, not bytes, so the note says
                             // "characters".
                             bytes += text.size();
                         });
        socket->open(url);
        sockets.push_back(std::move(socket));
    }
    QUrl picture = url;
    picture.setScheme(QStringLiteral("http"));
    picture.setPath(QStringLiteral("/panel.png"));
    QNetworkAccessManager http;
    long pictures = 0;
    long pictureBytes = 0;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        for (int i = 0; i < watchers; ++i) {
            QNetworkReply *reply = http.get(QNetworkRequest(picture));
            QObject::connect(reply, &QNetworkReply::finished, reply,
                             [reply, &pictures, &pictureBytes] {
                                 // The bool adds 1 only for a reply without error, while the bytes
                                 // are added either way.
                                 pictures += reply->error() == QNetworkReply::NoError;
                                 pictureBytes += reply->readAll().size();
                                 reply->deleteLater();
                             });
        }
    });
    if (watchers > 0)
        look.start(500);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[64];
        // Any data on standard input is discarded; only end of input (0) or an error (negative)
        // ends the loop.
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    QCoreApplication::exec();
    std::printf("# console clients: %d of %d connected, %ld messages, %ld characters received\n",
                connected, count, messages, bytes);
    if (watchers > 0)
        std::printf("# screen watchers: %d, %ld pictures, %ld bytes received\n", watchers, pictures,
                    pictureBytes);
    return 0;
}

int runModbusPoller(int port, double hz)
{
    modbus_t *context = modbus_new_tcp("127.0.0.1", port);
    if (modbus_connect(context) != 0) {
        std::fprintf(stderr, "modbus poller: %s\n", modbus_strerror(errno));
        modbus_free(context);
        return 1;
    }
    // 125 registers and 2000 bits are the Modbus per-request maximums, so one read of each kind
    // fits.
    std::uint16_t registers[125];
    std::uint8_t bits[2000];
    long polls = 0;
    long failed = 0;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // The period is truncated to whole milliseconds: 10 Hz gives 100 ms, 3 Hz gives 333 ms.
    const int periodMs = static_cast<int>(1000 / hz);
    // The wait for the next poll is the wait for the end.
    while (::poll(&input, 1, periodMs) == 0) {
        // Each failed read adds 1, so one poll can add up to 3; coils reuse the bits buffer, whose
        // contents are discarded.
        failed += modbus_read_input_registers(
                      context, 0, static_cast<int>(modbus::inputRegisters().size()), registers)
            < 0;
        failed += modbus_read_input_bits(context, 0, modbus::discreteInputCount, bits) < 0;
        failed += modbus_read_bits(context, 0, modbus::coilCount(), bits) < 0;
        ++polls;
    }
    modbus_close(context);
    modbus_free(context);
    std::printf("# modbus poller: %ld polls of every mapped value, %ld requests failed\n", polls,
                failed);
    return 0;
}

} // namespace vantor::bench
