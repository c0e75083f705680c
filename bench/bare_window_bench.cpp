// The anchor of the panel's figures: a bare Qt Widgets window of the panel's size with one
// 500 ms timer that does nothing, measured as panel_bench measures the panel.
//
//   bare_window_bench [--start-ns NS] [--first-frame-only] [--seconds S]

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QWidget>

#include "probe.h"

using namespace vantor::bench;

int main(int argc, char *argv[])
{
    const std::int64_t mainNs = realtimeNs();
    QApplication app(argc, argv);
    const std::int64_t appNs = realtimeNs();
    QCommandLineParser parser;
    const QCommandLineOption startNs(QStringLiteral("start-ns"),
                                     QStringLiteral("Realtime clock at the start, in ns."),
                                     QStringLiteral("NS"), QStringLiteral("0"));
    const QCommandLineOption firstFrameOnly(QStringLiteral("first-frame-only"),
                                            QStringLiteral("Exit after the first frame."));
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("Idle measurement, in seconds."),
                                     QStringLiteral("S"), QStringLiteral("10"));
    parser.addOptions({startNs, firstFrameOnly, seconds});
    parser.process(app);

    EventCounter counter;
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.setFixedSize(1016, 760); // the panel's size, so that both flush as many pixels
    window.move(0, 0);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(500);

    counter.watchFirstFrame(&window, parser.value(startNs).toLongLong());
    const std::int64_t builtNs = realtimeNs();
    window.show();
    const std::int64_t shownNs = realtimeNs();
    report("bare.first_frame_ms", counter.waitForFirstFrame());
    note(startupSteps(parser.value(startNs).toLongLong(),
                      {{"to main", mainNs},
                       {"QApplication", appNs},
                       {"window", builtNs},
                       {"show", shownNs},
                       {"to the frame", realtimeNs()}}));
    report("bare.rss_kb", static_cast<double>(statusKb("VmRSS")));
    if (parser.isSet(firstFrameOnly))
        return 0;

    runFor(1000); // settle after the start
    Interval idle(counter);
    runFor(static_cast<int>(parser.value(seconds).toDouble() * 1000));
    idle.end();
    idle.report("bare.idle.");
    report("bare.idle.rss_kb", static_cast<double>(statusKb("VmRSS")));
    return 0;
}
