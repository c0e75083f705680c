// vantor-station: the operator station's touch panel.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "attach.h"
#include "control_socket.h"
#include "forms/error_box.h"
#include "instruments/theme.h"
#include "records/record_keeper.h"
#include "running_panel.h"
#include "session/journal.h"
#include "session/session_folder.h"
#include "signal_shutdown.h"

namespace {

struct Options
{
    double speed = 1;
    QString workDir;
    QString screenshot;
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
    parser.addOptions({speed, dir, screenshot});
    parser.process(app);

    Options o;
    bool ok = false;
    o.speed = parser.value(speed).toDouble(&ok);
    if (!ok || o.speed <= 0) {
        std::fprintf(stderr, "--speed wants a positive number\n");
        std::exit(2);
    }
    o.workDir = QDir(parser.value(dir)).absolutePath();
    if (!QDir(o.workDir).exists()) {
        std::fprintf(stderr, "no such directory: %s\n", qPrintable(o.workDir));
        std::exit(2);
    }
    o.screenshot = parser.value(screenshot);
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
    QApplication app(argc, argv);
    // One style and named fonts, so that every platform draws the same pixels.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(vantor::instruments::Theme::standard().font(11));
    const Options options = parseOptions(app);

    std::string sessionProblem;
    const std::unique_ptr<vantor::Journal> journal
        = beginSession(options.workDir.toStdString(), sessionProblem);
    // Batch records and events go to Journal.db, under the session folder's name.
    const std::string workDir = options.workDir.toStdString();
    vantor::RecordKeeper records(
        workDir + "/" + vantor::records::fileName,
        journal ? std::filesystem::path(journal->path()).parent_path().filename().string()
                : "unrecorded " + vantor::wallClockNow(),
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
    SignalShutdown stopSignals([&window] { window.close(); });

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
    vantor::ControlSocket control(
        socketPath, [&panel](const std::string &line) { return panel.command(line); });
    if (!control.listen())
        std::fprintf(stderr, "vantor-station: no control socket: %s\n",
                     qPrintable(control.errorString()));

    panel.clock().start();
    return app.exec();
}
