// vantor-station: the operator station's touch panel.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "attach.h"
#include "console_server.h"
#include "control_socket.h"
#include "display_check.h"
#include "forms/error_box.h"
#include "forms/window_picture.h"
#include "instruments/theme.h"
#include "listen_address.h"
#include "modbus_listener.h"
#include "records/record_keeper.h"
#include "running_panel.h"
#include "service_manager.h"
#include "session/files_aside.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "signal_shutdown.h"
#include "station.h"

namespace {

namespace service = vantor::service;

struct Options
{
    double speed = 1;
    QString workDir;
    QString screenshot;
    std::optional<vantor::console::ListenAddress> console;
    // Serving Modbus TCP: where, and whether the coils may be written.
    std::optional<vantor::modbus::Endpoint> modbus;
    bool modbusWritable = false;
};

Options parseOptions(const QApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Operator station of the dry-mix batching plant."));
    parser.addHelpOption();
    const QCommandLineOption speed(
        QStringLiteral("speed"),
        QStringLiteral("Run the station clock N times faster than real time."), QStringLiteral("N"),
        QStringLiteral("1"));
    const QCommandLineOption dir(QStringLiteral("dir"),
                                 QStringLiteral("Directory holding Vantor.ini and Recepts.edb."),
                                 QStringLiteral("DIR"), QDir::currentPath());
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save the window as a PNG once it shows, then exit."),
        QStringLiteral("FILE"));
    const QCommandLineOption console(
        QStringLiteral("console"),
        QStringLiteral("Serve the trainer's web console on HOST:PORT (a loopback address)."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption allowRemote(
        QStringLiteral("console-allow-remote"),
        QStringLiteral("Let --console listen on an address other machines can reach."));
    const QCommandLineOption modbus(
        QStringLiteral("modbus"),
        QStringLiteral("Serve the plant over Modbus TCP at HOST:PORT "
                       "(a loopback address unless remote is allowed)."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption modbusWritable(
        QStringLiteral("modbus-writable"),
        QStringLiteral("Let Modbus clients switch malfunctions by writing coils."));
    const QCommandLineOption modbusAllowRemote(
        QStringLiteral("modbus-allow-remote"),
        QStringLiteral("Let --modbus listen on an address other machines can reach."));
    parser.addOptions(
        {speed, dir, screenshot, console, allowRemote, modbus, modbusWritable, modbusAllowRemote});
    parser.process(app);

    Options o;
    bool ok = false;
    o.speed = parser.value(speed).toDouble(&ok);
    if (!ok || o.speed <= 0) {
        std::fprintf(stderr, "%svantor-station: --speed wants a positive number\n",
                     service::priorityPrefix(service::Priority::Error));
        std::exit(2);
    }
    o.workDir = QDir(parser.value(dir)).absolutePath();
    if (!QDir(o.workDir).exists()) {
        std::fprintf(stderr, "%svantor-station: no such directory: %s\n",
                     service::priorityPrefix(service::Priority::Error), qPrintable(o.workDir));
        std::exit(2);
    }
    o.screenshot = parser.value(screenshot);
    if (parser.isSet(console)) {
        QString error;
        o.console = vantor::console::parseListenAddress(parser.value(console),
                                                        parser.isSet(allowRemote), error);
        if (!o.console) {
            std::fprintf(stderr, "%svantor-station: %s\n",
                         service::priorityPrefix(service::Priority::Error), qPrintable(error));
            std::exit(2);
        }
    }
    if (parser.isSet(modbus)) {
        std::string error;
        o.modbus = vantor::modbus::endpointOption(parser.value(modbus).toStdString(),
                                                  parser.isSet(modbusAllowRemote), error);
        if (!o.modbus) {
            std::fprintf(stderr, "%svantor-station: --modbus: %s\n",
                         service::priorityPrefix(service::Priority::Error), error.c_str());
            std::exit(2);
        }
    } else if (parser.isSet(modbusWritable) || parser.isSet(modbusAllowRemote)) {
        std::fprintf(
            stderr,
            "%svantor-station: --modbus-writable and --modbus-allow-remote go with --modbus\n",
            service::priorityPrefix(service::Priority::Error));
        std::exit(2);
    }
    o.modbusWritable = parser.isSet(modbusWritable);
    return o;
}

// Every run of the panel is a recorded session under sessions/ in its directory; a
// session that cannot be begun is said in the error box and the station runs unrecorded.
std::unique_ptr<vantor::Journal> beginSession(const std::string &workDir, std::string &problem)
{
    try {
        const std::string folder = vantor::session::makeDated(workDir, std::time(nullptr));
        return std::make_unique<vantor::Journal>(vantor::session::begin(workDir, folder));
    } catch (const std::runtime_error &e) {
        problem = std::string("Сеанс не записывается; станция работает дальше без журнала\n")
            + e.what();
        return nullptr;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app = openPanelApplication(argc, argv);
    // One style and named fonts, so that every platform draws the same pixels.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(vantor::instruments::Theme::standard().font(11));
    const Options options = parseOptions(app);
    // Listening before anything else, so that a port that cannot be had stops the start
    // before a session is begun.
    std::unique_ptr<vantor::ModbusListener> modbus;
    if (options.modbus) {
        modbus = std::make_unique<vantor::ModbusListener>(*options.modbus);
        std::string error;
        if (!modbus->listen(error)) {
            std::fprintf(stderr, "%svantor-station: %s\n",
                         service::priorityPrefix(service::Priority::Error), error.c_str());
            return 2;
        }
        std::fprintf(stderr, "%svantor-station: Modbus TCP on %s, %s\n",
                     service::priorityPrefix(service::Priority::Notice), modbus->address().c_str(),
                     options.modbusWritable ? "coils writable" : "read only");
    }

    // A rebuild cut short left the station's own files aside: they are its own again
    // before the session copies them and the station starts on them.
    if (const std::string said = vantor::session::putBackAtStart(options.workDir.toStdString());
        !said.empty())
        std::fprintf(stderr, "%svantor-station: %s\n",
                     service::priorityPrefix(service::Priority::Warning), said.c_str());
    std::string sessionProblem;
    const std::unique_ptr<vantor::Journal> journal
        = beginSession(options.workDir.toStdString(), sessionProblem);
    // Batch records and events go to Journal.db, under the session folder's name.
    const std::string workDir = options.workDir.toStdString();
    const std::string sessionName = journal
        ? std::filesystem::path(journal->path()).parent_path().filename().string()
        : "unrecorded " + vantor::wallClockNow();
    vantor::RecordKeeper records(workDir + "/" + vantor::records::fileName, sessionName,
                                 journal.get());
    vantor::RunningPanel panel(workDir, options.speed, journal.get(), &records);
    vantor::gui::MainWindow &window = panel.window();
    QObject::connect(&window, &vantor::gui::MainWindow::stationEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    panel.start();
    if (!sessionProblem.empty())
        window.errorBox()->showMessage(QString::fromStdString(sessionProblem));
    window.show();
    // Stopped from outside: the shutdown of a window closed by other means than OFF.
    SignalShutdown stopSignals([&window] {
        service::notify("STOPPING=1");
        window.close();
    });

    if (!options.screenshot.isEmpty()) {
        // A couple of ticks in, so that the picture shows the running station. The
        // settings are left as they were: a picture is not a shutdown.
        int ticks = 0;
        QObject::connect(&panel.clock(), &vantor::gui::ClockDriver::advanced, &window,
                         [&window, &ticks, file = options.screenshot] {
                             if (++ticks == 2)
                                 QApplication::exit(window.grab().save(file) ? 0 : 1);
                         });
    }
    // The script language on a socket: each line an event of the station, as a touch is.
    const QString socketPath
        = QDir(options.workDir).filePath(QString::fromLatin1(vantor::controlSocketName));
    const auto command = [&panel](const std::string &line) { return panel.command(line); };
    vantor::ControlSocket control(socketPath, command);
    if (!control.listen())
        std::fprintf(stderr, "%svantor-station: no control socket: %s\n",
                     service::priorityPrefix(service::Priority::Warning),
                     qPrintable(control.errorString()));

    // The trainer's console, when asked for: the same commands from a browser.
    std::unique_ptr<vantor::console::ConsoleServer> console;
    if (options.console) {
        const auto sessionMs = [&panel, &journal] {
            const std::int64_t now = panel.station().now();
            return journal ? journal->sessionTime(now) : now;
        };
        console = std::make_unique<vantor::console::ConsoleServer>(
            panel.station(), command, sessionMs, vantor::console::AccessToken::generate(),
            vantor::console::ConsoleServer::Limits{});
        if (!console->listen(options.console->host, options.console->port)) {
            std::fprintf(stderr, "%svantor-station: no console: %s\n",
                         service::priorityPrefix(service::Priority::Error),
                         qPrintable(console->errorString()));
            return 2;
        }
        QObject::connect(&window, &vantor::gui::MainWindow::refreshed, console.get(),
                         &vantor::console::ConsoleServer::stationChanged);
        console->setPanelPicture([&window] { return vantor::gui::windowPicture(window); });
        panel.session().subscribe(&console->timeline());
        if (journal)
            console->setRunningSession(sessionName, [&panel] {
                panel.window().operate(
                    [&panel] { panel.session().mark("reviewed by the trainer"); });
            });
        QObject::connect(&panel, &vantor::RunningPanel::replaced, console.get(),
                         [&panel, &console](bool anotherHistory) {
                             console->followStation(panel.station(), anotherHistory);
                         });
        std::fprintf(stderr, "%svantor-station: console at %s\n",
                     service::priorityPrefix(service::Priority::Notice),
                     qPrintable(console->address()));
    }

    // Read between the station's ticks, as it stands; a coil written is an event of the
    // window, as a touch is.
    if (modbus)
        modbus->serve(
            {[&panel] { return panel.station().ended() ? nullptr : &panel.station(); },
             [&panel](const std::function<void()> &change) { panel.window().operate(change); },
             options.modbusWritable});

    // The service manager hears that the panel is up at the first turn of its event loop,
    // and then from that loop at half the watchdog's period: a loop that hangs stops the
    // pings, and the manager restarts the station.
    QTimer watchdog;
    if (const auto interval = service::watchdogInterval()) {
        QObject::connect(&watchdog, &QTimer::timeout, [] { service::notify("WATCHDOG=1"); });
        watchdog.start(*interval);
    }
    QTimer::singleShot(0, &app, [] { service::notify("READY=1"); });

    panel.clock().start();
    return app.exec();
}
