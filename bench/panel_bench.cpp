// The panel as it runs: the station's window and clock driver, wired as vantor-station
// wires them, on an X screen. Measures the first frame, the panel idle on the mimic with
// the conveyor flowing, and the recipe page over the recipes of the work directory.
// Prints "key value" lines and "# " notes; scripts/bench.sh reads them. With the console or
// the Modbus server served as vantor-station serves them, their clients run in a child
// process, so that the figures stay the panel's own.
//
//   panel_bench --prepare DIR N   writes a Recepts.edb of N recipes into DIR and exits
//   panel_bench --dir DIR [--start-ns NS] [--first-frame-only] [--idle-seconds S]
//               [--page-seconds S] [--repeat K] [--no-audit]
//               [--console-clients N [--screen-watchers K]] [--modbus-poll-hz H]

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QProcess>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "bench_clients.h"
#include "console_server.h"
#include "forms/clock_driver.h"
#include "forms/main_window.h"
#include "forms/window_picture.h"
#include "instruments/theme.h"
#include "modbus_listener.h"
#include "plant/plant.h"
#include "probe.h"
#include "recipe_db.h"
#include "running_panel.h"
#include "station.h"

using namespace vantor;
using namespace vantor::bench;

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double nowMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// What a widget shows: the properties its own classes declare, and where and whether it
// is shown. A grid's row list is left out: it is read through its model.
std::vector<QVariant> shownValues(const QWidget *w)
{
    std::vector<QVariant> values{w->geometry(), w->isVisible(), w->isEnabled()};
    const QMetaObject *meta = w->metaObject();
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.metaType().isEqualityComparable()
            || p.metaType() == QMetaType::fromType<QStringList>())
            continue;
        values.push_back(p.read(w));
    }
    return values;
}

// Which widgets show something new after each tick of the station, to tell the paints
// that changed pixels from those that repainted what was there. A paint of a widget that
// moved or changed is its own. One of another widget that lies wholly within the
// rectangles of such widgets repaints the background beneath them, as Qt does under a
// widget that is not opaque; any other shows nothing new. Both are paints too many.
class ChangeAudit
{
public:
    struct Paints
    {
        long own = 0;
        long beneath = 0;
        long unchanged = 0;
    };

    ChangeAudit(const QWidget *window, EventCounter &counter)
        : m_window(window)
        , m_counter(counter)
    {
    }
    void start()
    {
        m_changes.clear();
        m_last.clear();
        m_paints.clear();
        look(false);
        m_on = true;
        m_cpuS = 0;
        m_counter.setPaintHook([this](const QWidget *w, const QRegion &region) {
            const double start = threadCpuS();
            if (w == m_window || m_window->isAncestorOf(w))
                m_paints.emplace_back(w, region.translated(w->mapTo(m_window, QPoint())));
            m_cpuS += threadCpuS() - start;
        });
    }
    void stop()
    {
        m_on = false;
        m_counter.setPaintHook({});
    }
    void afterTick()
    {
        if (!m_on)
            return;
        const double start = threadCpuS();
        look(true);
        m_cpuS += threadCpuS() - start;
    }
    // CPU time the audit has taken since `start`.
    double cpuS() const { return m_cpuS; }
    long changesOf(const QWidget *w) const
    {
        const auto it = m_changes.find(w);
        return it == m_changes.end() ? 0 : it->second;
    }
    std::vector<const QWidget *> widgets() const
    {
        std::vector<const QWidget *> all{m_window};
        for (const QWidget *w : m_window->findChildren<QWidget *>())
            all.push_back(w);
        return all;
    }
    // The paints since `start`, by widget.
    std::map<const QWidget *, Paints> paints() const
    {
        std::vector<const QWidget *> moving;
        for (const QWidget *w : widgets())
            if (w->isVisible() && (changesOf(w) > 0 || m_counter.timerEventsOf(w) > 0))
                moving.push_back(w);
        QRegion movingArea;
        for (const QWidget *m : moving)
            movingArea += QRect(m->mapTo(m_window, QPoint()), m->size());
        std::map<const QWidget *, Paints> byWidget;
        for (const auto &[w, region] : m_paints) {
            Paints &p = byWidget[w];
            if (std::find(moving.begin(), moving.end(), w) != moving.end()) {
                ++p.own;
                continue;
            }
            if ((region - movingArea).isEmpty())
                ++p.beneath;
            else
                ++p.unchanged;
        }
        return byWidget;
    }

private:
    void look(bool count)
    {
        for (const QWidget *w : widgets()) {
            std::vector<QVariant> now = shownValues(w);
            auto &last = m_last[w];
            if (count && last != now)
                ++m_changes[w];
            last = std::move(now);
        }
    }

    const QWidget *m_window;
    EventCounter &m_counter;
    bool m_on = false;
    double m_cpuS = 0;
    std::map<const QWidget *, std::vector<QVariant>> m_last;
    std::map<const QWidget *, long> m_changes;
    std::vector<std::pair<const QWidget *, QRegion>> m_paints;
};

class PanelBench
{
public:
    PanelBench(Station &station, gui::MainWindow &window, gui::ClockDriver &clock,
               EventCounter &counter, bool audit)
        : m_station(station)
        , m_window(window)
        , m_counter(counter)
        , m_audit(&window, counter)
        , m_auditOn(audit)
    {
        // After the window's own refresh, which the program connects first.
        QObject::connect(&clock, &gui::ClockDriver::advanced, &window, [this] {
            ++m_stationWakes;
            keepTime();
            m_audit.afterTick();
        });
    }

    QWidget *widget(const char *name) const
    {
        auto *w = m_window.content()->findChild<QWidget *>(QString::fromLatin1(name));
        if (!w)
            throw std::runtime_error(std::string("no widget named ") + name);
        return w;
    }

    // `seconds` of the event loop as the program runs it, reported under `prefix`. An audit
    // tells the paints that showed a change from the others; its own CPU time is left out.
    void measureIdle(const std::string &prefix, double seconds)
    {
        const std::uint64_t writes = m_window.projection().writes();
        const long wakes = m_stationWakes;
        if (m_auditOn)
            m_audit.start();
        m_ticks.clear();
        Interval idle(m_counter);
        runFor(static_cast<int>(seconds * 1000));
        idle.end();
        m_audit.stop();
        idle.report(prefix, m_audit.cpuS());
        const double s = idle.seconds();
        reportTime(prefix);
        report(prefix + "audit_cpu_percent", 100 * m_audit.cpuS() / s);
        report(prefix + "station_wakes_per_s", static_cast<double>(m_stationWakes - wakes) / s);
        report(prefix + "animation_frames_per_s", static_cast<double>(animationFrames()) / s);
        report(prefix + "writes_per_s",
               static_cast<double>(m_window.projection().writes() - writes) / s);
        report(prefix + "rss_kb", static_cast<double>(statusKb("VmRSS")));
        if (!m_auditOn)
            return;

        ChangeAudit::Paints total;
        char line[240];
        for (const auto &[w, p] : m_audit.paints()) {
            total.own += p.own;
            total.beneath += p.beneath;
            total.unchanged += p.unchanged;
            std::snprintf(line, sizeof line,
                          "%saudit over %.1f s: %s painted %ld times for %ld animation frames and "
                          "%ld changes, %ld beneath a widget that changed, %ld with nothing new",
                          prefix.c_str(), s, nameOf(w).c_str(), p.own + p.beneath + p.unchanged,
                          m_counter.timerEventsOf(w), m_audit.changesOf(w), p.beneath, p.unchanged);
            note(line);
        }
        report(prefix + "changed_paints_per_s", static_cast<double>(total.own) / s);
        report(prefix + "beneath_paints_per_s", static_cast<double>(total.beneath) / s);
        report(prefix + "unchanged_paints_per_s", static_cast<double>(total.unchanged) / s);
    }

    // Until the grid has been painted once more, or 5 s.
    void waitPainted(const QWidget *grid, long paintsBefore) const
    {
        const double deadline = nowMs() + 5000;
        while (m_counter.paintsOf(grid) == paintsBefore && nowMs() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    void measureRecipePage(int repeat)
    {
        QWidget *mimicSwitch = widget("iSL1");
        QWidget *pageSwitch = widget("iSL2");
        QWidget *grid = widget("DBGrid1");
        QWidget *rocker = widget("iSwitchRocker3Way1");
        QWidget *caption = widget("Panel19");

        // The touch of the page's switch, through Qt's input as a finger's, until the
        // grid is on the screen. The first opening after the start is reported apart: it
        // also grows the heap for the table's rows, which later openings find there.
        std::vector<double> openEvent, openScreen;
        for (int i = -1; i < repeat; ++i) {
            click(mimicSwitch);
            runFor(300);
            const long before = m_counter.paintsOf(grid);
            const double t0 = nowMs();
            click(pageSwitch);
            const double t1 = nowMs();
            waitPainted(grid, before);
            const double t2 = nowMs();
            if (i < 0) {
                report("page.open_first_screen_ms", t2 - t0);
                continue;
            }
            openEvent.push_back(t1 - t0);
            openScreen.push_back(t2 - t0);
        }
        report("page.recipes", static_cast<double>(m_station.form().DBGrid1.shownRows().size()));
        if (!grid->isVisible())
            note("the recipe grid is not shown");
        report("page.open_event_ms", median(openEvent));
        report("page.open_screen_ms", median(openScreen));
        report("page.open_screen_max_ms", *std::max_element(openScreen.begin(), openScreen.end()));

        // The opening taken apart: the station's handling, then the copy onto the widgets.
        std::vector<double> openCore, openSync;
        for (int i = 0; i < repeat; ++i) {
            click(mimicSwitch);
            runFor(300);
            const long before = m_counter.paintsOf(grid);
            const double t0 = nowMs();
            m_station.touch("iSL2");
            const double t1 = nowMs();
            m_window.refresh();
            const double t2 = nowMs();
            waitPainted(grid, before);
            openCore.push_back(t1 - t0);
            openSync.push_back(t2 - t1);
        }
        report("page.open_core_ms", median(openCore));
        report("page.open_sync_ms", median(openSync));
        runFor(300);

        // Events from the widgets' signals on, as a touch arrives at them: a step of the
        // rocker, down and up in turn, and a touch on the title caption, which changes
        // nothing.
        // Short and many: ten for each opening. The thread's CPU time beside the wall time
        // shows what a busy machine added.
        const int steps = 10 * repeat;
        std::vector<double> stepEvent, stepScreen, stepScreenCpu, captionEvent;
        m_counter.reset();
        for (int i = 0; i < steps; ++i) {
            const long before = m_counter.paintsOf(grid);
            const double cpu0 = threadCpuS();
            const double t0 = nowMs();
            QMetaObject::invokeMethod(rocker, i % 2 == 0 ? "downClicked" : "upClicked");
            const double t1 = nowMs();
            waitPainted(grid, before);
            const double t2 = nowMs();
            stepScreenCpu.push_back((threadCpuS() - cpu0) * 1e6);
            stepEvent.push_back((t1 - t0) * 1000);
            stepScreen.push_back((t2 - t0) * 1000);
            if (m_station.form().DBGrid1.current != (i % 2 == 0 ? 1 : 0))
                note("the rocker did not move the highlighted row");
            runFor(50);
        }
        char line[200];
        for (const auto &[name, n] : m_counter.paintsByName()) {
            std::snprintf(line, sizeof line, "page: a rocker step paints %s %.1f times",
                          name.c_str(), static_cast<double>(n) / steps);
            note(line);
        }
        for (int i = 0; i < steps; ++i) {
            const double t0 = nowMs();
            QMetaObject::invokeMethod(caption, "clicked");
            captionEvent.push_back((nowMs() - t0) * 1000);
            runFor(50);
        }
        report("page.step_event_us", median(stepEvent));
        report("page.step_screen_us", median(stepScreen));
        report("page.step_screen_cpu_us", median(stepScreenCpu));
        report("page.caption_event_us", median(captionEvent));

        // The step taken apart: the station's handling, then the copy onto the widgets.
        std::vector<double> stepCore, stepSync;
        for (int i = 0; i < steps; ++i) {
            const long before = m_counter.paintsOf(grid);
            const double t0 = nowMs();
            m_station.rockerClick("iSwitchRocker3Way1", i % 2 != 0);
            const double t1 = nowMs();
            m_window.refresh();
            const double t2 = nowMs();
            waitPainted(grid, before);
            stepCore.push_back((t1 - t0) * 1000);
            stepSync.push_back((t2 - t1) * 1000);
            runFor(50);
        }
        report("page.step_core_us", median(stepCore));
        report("page.step_sync_us", median(stepSync));
    }

private:
    struct Tick
    {
        double wallMs;
        std::int64_t stationMs;
        std::int64_t lateMs; // after the deadline the timer was armed for
    };

    // The station's clock against the real one at every tick: how far it came, and how
    // long after its deadline.
    void keepTime()
    {
        const std::int64_t now = m_station.now();
        m_ticks.push_back({nowMs(), now, m_dueMs >= 0 ? now - m_dueMs : 0});
        const std::optional<std::int64_t> until = m_station.untilNextTimer();
        m_dueMs = until ? now + *until : -1;
    }

    // Station milliseconds per real one from the first tick of the interval to the last.
    void reportTime(const std::string &prefix) const
    {
        if (m_ticks.size() < 2)
            return;
        const Tick &first = m_ticks.front();
        const Tick &last = m_ticks.back();
        report(prefix + "station_ms_per_wall_ms",
               static_cast<double>(last.stationMs - first.stationMs)
                   / (last.wallMs - first.wallMs));
        std::vector<double> late;
        for (const Tick &t : m_ticks)
            late.push_back(static_cast<double>(t.lateMs));
        report(prefix + "tick_late_median_ms", median(late));
        report(prefix + "tick_late_max_ms", *std::max_element(late.begin(), late.end()));
    }

    // A press and a release in the middle of the widget, as a finger's arrive. Sent
    // directly, so that the program needs no more libraries than the station does and
    // its start compares with it.
    static void click(QWidget *w)
    {
        const QPointF at = QRectF(w->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }

    long animationFrames() const
    {
        long frames = 0;
        for (const QWidget *w : m_audit.widgets())
            if (w->inherits("vantor::instruments::Animated"))
                frames += m_counter.timerEventsOf(w);
        return frames;
    }

    Station &m_station;
    gui::MainWindow &m_window;
    EventCounter &m_counter;
    ChangeAudit m_audit;
    bool m_auditOn;
    long m_stationWakes = 0;
    std::vector<Tick> m_ticks;
    std::int64_t m_dueMs = -1;
};

// The clients in a child process of this program, so that their CPU time is their own.
// Closing its input ends it; its notes go to this program's output.
class ClientProcess
{
public:
    explicit ClientProcess(const QStringList &arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QCoreApplication::applicationFilePath(), arguments);
        if (!m_process.waitForStarted())
            throw std::runtime_error("the clients' process did not start");
    }
    ~ClientProcess()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    ClientProcess(const ClientProcess &) = delete;
    ClientProcess &operator=(const ClientProcess &) = delete;

private:
    QProcess m_process;
};

} // namespace

int main(int argc, char *argv[])
{
    const std::int64_t mainNs = realtimeNs();
    // Before any screen is opened: the work directory's recipe table.
    if (argc == 4 && std::strcmp(argv[1], "--prepare") == 0) {
        try {
            writeRecipes(std::string(argv[2]) + "/Recepts.edb", std::atoi(argv[3]));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    // The clients, in the child process.
    if (argc == 5 && std::strcmp(argv[1], "--console-clients-of") == 0)
        return runConsoleClients(argc, argv, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "--modbus-poller-of") == 0)
        return runModbusPoller(std::atoi(argv[2]), std::atof(argv[3]));

    QApplication app(argc, argv);
    // As the program sets them up.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(vantor::instruments::Theme::standard().font(11));
    const std::int64_t appNs = realtimeNs();

    QCommandLineParser parser;
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Work directory."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption startNs(QStringLiteral("start-ns"),
                                     QStringLiteral("Realtime clock at the start, in ns."),
                                     QStringLiteral("NS"), QStringLiteral("0"));
    const QCommandLineOption firstFrameOnly(QStringLiteral("first-frame-only"),
                                            QStringLiteral("Exit after the first frame."));
    const QCommandLineOption idleSeconds(QStringLiteral("idle-seconds"),
                                         QStringLiteral("Idle on the mimic, in seconds; 0: not."),
                                         QStringLiteral("S"), QStringLiteral("10"));
    const QCommandLineOption pageSeconds(
        QStringLiteral("page-seconds"),
        QStringLiteral("Idle on the recipe page, in seconds; 0: not."), QStringLiteral("S"),
        QStringLiteral("0"));
    const QCommandLineOption noAudit(
        QStringLiteral("no-audit"),
        QStringLiteral("Idle without the audit of which paints show a change."));
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Openings of the recipe page; 0: none."),
                                    QStringLiteral("K"), QStringLiteral("5"));
    const QCommandLineOption consoleClients(
        QStringLiteral("console-clients"),
        QStringLiteral("Serve the console, with N WebSocket clients; 0: no console."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption modbusPollHz(
        QStringLiteral("modbus-poll-hz"),
        QStringLiteral("Serve Modbus TCP, with a client reading every mapped value H times a "
                       "second; 0: no server."),
        QStringLiteral("H"), QStringLiteral("0"));
    const QCommandLineOption screenWatchers(
        QStringLiteral("screen-watchers"),
        QStringLiteral("Of the console's clients, K look at the trainee's screen."),
        QStringLiteral("K"), QStringLiteral("0"));
    parser.addOptions({dir, startNs, firstFrameOnly, idleSeconds, pageSeconds, noAudit, repeat,
                       consoleClients, screenWatchers, modbusPollHz});
    parser.process(app);
    if (!parser.isSet(dir)) {
        std::fprintf(stderr, "panel_bench: --dir DIR is needed\n");
        return 2;
    }

    EventCounter counter;
    const std::int64_t parsedNs = realtimeNs();
    // Unrecorded: the benchmark's runs are no sessions.
    RunningPanel panel(parser.value(dir).toStdString(), 1, nullptr);
    const std::int64_t panelNs = realtimeNs();
    Station &station = panel.station();
    gui::MainWindow &window = panel.window();
    QObject::connect(&window, &gui::MainWindow::stationEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    panel.start();
    const std::int64_t startedNs = realtimeNs();
    counter.watchFirstFrame(&window, parser.value(startNs).toLongLong());
    window.show();
    const std::int64_t shownNs = realtimeNs();
    PanelBench bench(station, window, panel.clock(), counter, !parser.isSet(noAudit));

    // The servers as vantor-station runs them, on ports of their own.
    const int consoleClientCount = parser.value(consoleClients).toInt();
    std::unique_ptr<console::ConsoleServer> consoleServer;
    if (consoleClientCount > 0) {
        consoleServer = std::make_unique<console::ConsoleServer>(
            station, [&panel](const std::string &line) { return panel.command(line); },
            [&station] { return station.now(); }, console::AccessToken::generate(),
            console::ConsoleServer::Limits{});
        if (!consoleServer->listen(QHostAddress::LocalHost, 0)) {
            std::fprintf(stderr, "panel_bench: no console: %s\n",
                         qPrintable(consoleServer->errorString()));
            return 1;
        }
        QObject::connect(&window, &gui::MainWindow::refreshed, consoleServer.get(),
                         &console::ConsoleServer::stationChanged);
        consoleServer->setPanelPicture([&window] { return gui::windowPicture(window); });
    }
    const double pollHz = parser.value(modbusPollHz).toDouble();
    std::unique_ptr<ModbusListener> modbusServer;
    if (pollHz > 0) {
        modbusServer = std::make_unique<ModbusListener>(modbus::Endpoint{"127.0.0.1", "0"});
        std::string error;
        if (!modbusServer->listen(error)) {
            std::fprintf(stderr, "panel_bench: no Modbus server: %s\n", error.c_str());
            return 1;
        }
        modbusServer->serve(
            {[&station] { return &station; },
             [&window](const std::function<void()> &change) { window.operate(change); }, false});
    }
    panel.clock().start();

    report("panel.first_frame_ms", counter.waitForFirstFrame());
    report("panel.rss_kb", static_cast<double>(statusKb("VmRSS")));
    note(startupSteps(parser.value(startNs).toLongLong(),
                      {{"to main", mainNs},
                       {"QApplication", appNs},
                       {"options", parsedNs},
                       {"RunningPanel", panelNs},
                       {"start", startedNs},
                       {"show", shownNs},
                       {"to the frame", realtimeNs()}}));
    note(std::string("qt ") + qVersion());
    note("widgets " + std::to_string(window.findChildren<QWidget *>().size() + 1));
    if (parser.isSet(firstFrameOnly))
        return 0;
    // What the panel reads ahead a second after its start, timed here in this fresh process:
    // the recipe page's list, which the page's first opening then finds kept.
    const double readAheadFrom = nowMs();
    station.readRecipesAhead();
    report("page.read_ahead_ms", nowMs() - readAheadFrom);

    try {
        std::unique_ptr<ClientProcess> consoleClientsProcess;
        if (consoleServer) {
            QUrl live(consoleServer->address());
            live.setScheme(QStringLiteral("ws"));
            live.setPath(QStringLiteral("/live"));
            consoleClientsProcess = std::make_unique<ClientProcess>(
                QStringList{QStringLiteral("--console-clients-of"), live.toString(),
                            QString::number(consoleClientCount), parser.value(screenWatchers)});
            const double deadline = nowMs() + 10'000;
            while (consoleServer->clientCount() < consoleClientCount && nowMs() < deadline)
                runFor(50);
            report("console.clients", consoleServer->clientCount());
        }
        std::unique_ptr<ClientProcess> poller;
        if (modbusServer) {
            const std::string address = modbusServer->address();
            poller = std::make_unique<ClientProcess>(
                QStringList{QStringLiteral("--modbus-poller-of"),
                            QString::fromStdString(address.substr(address.rfind(':') + 1)),
                            QString::number(pollHz)});
        }
        runFor(1000); // settle after the start
        if (const double s = parser.value(idleSeconds).toDouble(); s > 0) {
            station.act([&station] { station.plant().SetOutput(out::Conveyor); });
            window.refresh();
            runFor(1500);
            const QWidget *conveyor = bench.widget("iTRN");
            const bool flowing
                = conveyor->property("flowOn").toBool() && conveyor->property("animating").toBool();
            report("idle.conveyor_flowing", flowing ? 1 : 0);
            bench.measureIdle("idle.", s);
        }
        if (const int k = parser.value(repeat).toInt(); k > 0) {
            bench.measureRecipePage(k);
            if (const double s = parser.value(pageSeconds).toDouble(); s > 0) {
                runFor(1000);
                bench.measureIdle("page.idle.", s);
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "panel_bench: %s\n", e.what());
        return 1;
    }
    if (consoleServer)
        report("console.panel_pictures",
               static_cast<double>(consoleServer->panelPicture().renderings()));
    report("panel.rss_hwm_kb", static_cast<double>(statusKb("VmHWM")));
    return 0;
}
