/*
 * Measures what the benchmark process itself costs on Linux: CPU time and voluntary context
 * switches come from getrusage and /proc, and events come from the Qt application. EventCounter is
 * installed as both an application event filter and a native event filter. The dispatcher's
 * aboutToBlock signal records the main thread's switch count, so the next event delivered can
 * count the switches made while the loop slept. Interval resets the counter and takes a Usage
 * snapshot when built; end() takes the second snapshot, and report() divides each difference by
 * the wall seconds between them. The first-frame watch catches a window's first paint, and a
 * zero-delay timer then records the time since start and quits the loop that waitForFirstFrame
 * runs.
 */
#include "probe.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

namespace vantor::bench {

namespace {

// Counts only the calling thread's voluntary switches, one each time it blocks, so the difference
// between two readings on one thread is its number of wake-ups.
long threadSwitches()
{
    rusage thread{};
    getrusage(RUSAGE_THREAD, &thread);
    return thread.ru_nvcsw;
}

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

std::int64_t nowNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    // Seconds are widened to 64 bits before the multiply: a reading of 3 s and 5 ns gives
    // 3000000005.
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// The value after "field:" in a /proc status file, or -1.
long statusField(const std::string &file, const std::string &field)
{
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Matches only when a colon follows the name at once, so one field name cannot match a
        // longer name it prefixes. stol skips the blanks after the colon and stops at " kB". A
        // file that cannot be opened yields -1.
        if (line.compare(0, field.size(), field) == 0 && line.size() > field.size()
            && line[field.size()] == ':')
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

} // namespace

Usage usage()
{
    Usage u;
    u.wallS = static_cast<double>(nowNs(CLOCK_MONOTONIC)) / 1e9;
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    u.cpuS = seconds(self.ru_utime) + seconds(self.ru_stime);
    u.processWakeups = self.ru_nvcsw;
    u.mainWakeups = threadSwitches();
    std::error_code error;
    // With the error_code overload, a directory that cannot be listed gives zero iterations
    // instead of an exception. A thread that has exited, whose status reads -1, is skipped.
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        // The >> read keeps only the first word of the thread name, and the thread id appended
        // below keeps threads with equal names apart.
        std::ifstream(task.path() / "comm") >> name;
        const long wakeups
            = statusField((task.path() / "status").string(), "voluntary_ctxt_switches");
        if (wakeups >= 0)
            u.threadWakeups[name + "/" + task.path().filename().string()] = wakeups;
    }
    return u;
}

std::int64_t realtimeNs()
{
    return nowNs(CLOCK_REALTIME);
}

std::string startupSteps(std::int64_t startNs,
                         const std::vector<std::pair<const char *, std::int64_t>> &steps)
{
    std::string text = "start-up:";
    std::int64_t last = startNs;
    char part[80];
    for (const auto &[what, ns] : steps) {
        // Each note is the gap from the previous reading. When startNs is 0 or less, the first
        // step prints nothing but still becomes the base. For example, start 1000000000 with step
        // {"load", 1002500000} gives " load 2.5 ms,".
        if (last > 0) {
            std::snprintf(part, sizeof part, " %s %.1f ms,", what,
                          static_cast<double>(ns - last) / 1e6);
            text += part;
        }
        last = ns;
    }
    // Drops the comma left after the last printed step.
    text.pop_back();
    return text;
}

double threadCpuS()
{
    return static_cast<double>(nowNs(CLOCK_THREAD_CPUTIME_ID)) / 1e9;
}

long statusKb(const char *field)
{
    return statusField("/proc/self/status", field);
}

double msSinceStart(std::int64_t startNs)
{
    if (startNs > 0)
        return static_cast<double>(nowNs(CLOCK_REALTIME) - startNs) / 1e6;
    // Field 22 of /proc/self/stat, in clock ticks after boot; the name in field 2 may
    // hold spaces, so count from its closing parenthesis.
    std::ifstream in("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Skips ") " so that the stream starts at field 3.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // Reads fields 3 through 22, so the last word held is field 22.
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    // Both clocks count from boot. At 100 ticks a second, 12345 ticks is 123.45 s, and a boot-time
    // clock at 125 s gives 1550 ms.
    const double startS = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(nowNs(CLOCK_BOOTTIME)) / 1e9 - startS) * 1e3;
}

std::string nameOf(const QObject *object)
{
    // A receiver with no object name gives " (ClassName)", so unnamed widgets of one class share a
    // key.
    return object->objectName().toStdString() + " (" + object->metaObject()->className() + ")";
}

EventCounter::EventCounter()
{
    // Needs the application and this thread's event dispatcher to exist already.
    QCoreApplication::instance()->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { m_switchesAtSleep = threadSwitches(); });
}

EventCounter::~EventCounter()
{
    // The application may already be gone when the counter is destroyed after it.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

// The pending sleep reading and the first-frame watch are kept, so a sleep already in progress is
// still counted after the reset.
void EventCounter::reset()
{
    m_paints.clear();
    m_timers.clear();
    m_paintsByName.clear();
    m_timersByName.clear();
    m_xEvents.clear();
    m_loopWakeups = 0;
}

long EventCounter::xEvents() const
{
    long n = 0;
    for (const auto &[type, count] : m_xEvents)
        n += count;
    return n;
}

bool EventCounter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    // Native events count as the end of a sleep too, since X input can reach the native filter
    // before any QEvent is delivered.
    awake();
    if (eventType != "xcb_generic_event_t")
        return false;
    // The first byte of every X event is its type; the top bit says it was sent by a client.
    const int type = *static_cast<const unsigned char *>(message) & 0x7f;
    static const std::map<int, const char *> names = {
        {2, "KeyPress"},        {4, "ButtonPress"},      {5, "ButtonRelease"},
        {6, "MotionNotify"},    {7, "EnterNotify"},      {8, "LeaveNotify"},
        {9, "FocusIn"},         {10, "FocusOut"},        {12, "Expose"},
        {13, "GraphicsExpose"}, {14, "NoExpose"},        {18, "UnmapNotify"},
        {19, "MapNotify"},      {22, "ConfigureNotify"}, {28, "PropertyNotify"},
        {33, "ClientMessage"},  {35, "GenericEvent"},
    };
    const auto name = names.find(type);
    // Types missing from the table are kept apart as "type N".
    ++m_xEvents[name != names.end() ? name->second : "type " + std::to_string(type)];
    return false;
}

long EventCounter::paints() const
{
    long n = 0;
    for (const auto &[receiver, count] : m_paints)
        n += count;
    return n;
}

long EventCounter::paintsOf(const QObject *receiver) const
{
    const auto it = m_paints.find(receiver);
    return it == m_paints.end() ? 0 : it->second;
}

long EventCounter::timerEventsOf(const QObject *receiver) const
{
    const auto it = m_timers.find(receiver);
    return it == m_timers.end() ? 0 : it->second;
}

void EventCounter::watchFirstFrame(const QWidget *window, std::int64_t startNs)
{
    m_firstFrameOf = window;
    m_startNs = startNs;
    m_firstFrameMs = -1;
}

double EventCounter::waitForFirstFrame()
{
    // Returns at once when the frame was seen before this call.
    if (m_firstFrameMs >= 0)
        return m_firstFrameMs;
    // A loop of its own: QCoreApplication::exit would end every later loop too.
    QEventLoop loop;
    m_firstFrameLoop = &loop;
    // The timer belongs to the loop. When no frame arrives, the loop quits and m_firstFrameMs
    // stays -1.
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
    // Cleared so that the timer callback never quits a loop that has already been destroyed.
    m_firstFrameLoop = nullptr;
    return m_firstFrameMs;
}

void EventCounter::awake()
{
    // A reading of -1 means no sleep is pending. Only the first event after aboutToBlock adds
    // switches, and the events after it add nothing until the next sleep.
    if (m_switchesAtSleep >= 0) {
        m_loopWakeups += threadSwitches() - m_switchesAtSleep;
        m_switchesAtSleep = -1;
    }
}

bool EventCounter::eventFilter(QObject *watched, QEvent *event)
{
    awake();
    if (event->type() == QEvent::Paint) {
        // The hook sees the paint before it is counted, and only for widget receivers.
        if (m_paintHook && watched->isWidgetType())
            m_paintHook(static_cast<const QWidget *>(watched),
                        static_cast<const QPaintEvent *>(event)->region());
        ++m_paints[watched];
        ++m_paintsByName[nameOf(watched)];
        const auto *widget = qobject_cast<const QWidget *>(watched);
        // A paint of any widget inside the watched window counts. The watch is cleared here, so
        // only the first paint schedules the timer.
        if (m_firstFrameOf && widget && widget->window() == m_firstFrameOf) {
            m_firstFrameOf = nullptr;
            // The pass paints every widget and then flushes to the screen; the timer
            // runs after it.
            QTimer::singleShot(0, this, [this] {
                m_firstFrameMs = msSinceStart(m_startNs);
                if (m_firstFrameLoop)
                    m_firstFrameLoop->quit();
            });
        }
    } else if (event->type() == QEvent::Timer) {
        ++m_timers[watched];
        ++m_timersByName[nameOf(watched)];
    }
    // Returning false lets every event reach its receiver unchanged.
    return false;
}

void runFor(int ms)
{
    QEventLoop loop;
    // The precise timer keeps the interval from being rounded to a coarser timer step.
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void report(const std::string &key, double value)
{
    std::printf("%s %.6g\n", key.c_str(), value);
    // Flushed at once so that a reader of a pipe sees each line as soon as it is written.
    std::fflush(stdout);
}

void note(const std::string &text)
{
    std::printf("# %s\n", text.c_str());
    std::fflush(stdout);
}

Interval::Interval(EventCounter &counter)
    : m_counter(counter)
{
    // The reset comes before the snapshot, so the counters and the Usage cover the same span.
    m_counter.reset();
    m_start = usage();
}

void Interval::end()
{
    m_end = usage();
}

void Interval::report(const std::string &prefix, double excludedCpuS) const
{
    const double s = seconds();
    bench::report(prefix + "seconds", s);
    // For example, 0.6 s of CPU minus 0.1 s excluded over 10 s gives 5 percent of one core.
    bench::report(prefix + "cpu_percent", 100 * (m_end.cpuS - m_start.cpuS - excludedCpuS) / s);
    bench::report(prefix + "wakeups_per_s",
                  static_cast<double>(m_end.mainWakeups - m_start.mainWakeups) / s);
    bench::report(prefix + "loop_wakeups_per_s", static_cast<double>(m_counter.loopWakeups()) / s);
    bench::report(prefix + "process_wakeups_per_s",
                  static_cast<double>(m_end.processWakeups - m_start.processWakeups) / s);
    bench::report(prefix + "paints_per_s", static_cast<double>(m_counter.paints()) / s);
    bench::report(prefix + "x_events_per_s", static_cast<double>(m_counter.xEvents()) / s);
    char line[200];
    for (const auto &[thread, wakeups] : m_end.threadWakeups) {
        const auto before = m_start.threadWakeups.find(thread);
        // A thread started during the interval has no start entry and counts from 0. A thread that
        // exited before end() has no end entry and is not listed.
        const long n = wakeups - (before == m_start.threadWakeups.end() ? 0 : before->second);
        // The line buffer holds 200 bytes, and snprintf truncates longer thread or widget names.
        std::snprintf(line, sizeof line, "%sthread %s: %.1f wake-ups/s", prefix.c_str(),
                      thread.c_str(), static_cast<double>(n) / s);
        note(line);
    }
    for (const auto &[name, n] : m_counter.timersByName()) {
        std::snprintf(line, sizeof line, "%stimer events to %s: %.1f/s", prefix.c_str(),
                      name.c_str(), static_cast<double>(n) / s);
        note(line);
    }
    for (const auto &[type, n] : m_counter.xEventsByType()) {
        std::snprintf(line, sizeof line, "%sX events %s: %.1f/s", prefix.c_str(), type.c_str(),
                      static_cast<double>(n) / s);
        note(line);
    }
    for (const auto &[name, n] : m_counter.paintsByName()) {
        std::snprintf(line, sizeof line, "%spaints of %s: %.1f/s", prefix.c_str(), name.c_str(),
                      static_cast<double>(n) / s);
        note(line);
    }
}

} // namespace vantor::bench
