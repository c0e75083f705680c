#pragma once

// What the Qt benchmarks measure of their own process: CPU time, wake-ups, memory, and
// the events the application delivers. Linux only: it reads getrusage and /proc.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QEventLoop;
class QWidget;

namespace vantor::bench {

// The process's use so far. Taken on the main thread: its wake-ups are the caller's.
struct Usage
{
    double wallS = 0; // monotonic
    double cpuS = 0; // user and system time of every thread
    long mainWakeups = 0; // voluntary context switches of the main thread
    long processWakeups = 0; // of every thread
    std::map<std::string, long> threadWakeups; // by "name/id"
};
Usage usage();

// The realtime clock, in ns: the clock the script passes as the start.
std::int64_t realtimeNs();

// Milliseconds between realtime clock readings, for notes on where start-up time goes.
std::string startupSteps(std::int64_t startNs,
                         const std::vector<std::pair<const char *, std::int64_t>> &steps);

// CPU time of the calling thread, in seconds.
double threadCpuS();

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char *field);

// Milliseconds since the process started: since `startNs` of the realtime clock when the
// caller passed it (the script's clock just before the start), otherwise since the start
// time the kernel keeps, which counts in steps of 10 ms.
double msSinceStart(std::int64_t startNs);

// Counts the events the application delivers by receiver ("name (Class)"): paints and
// timer events; and the X server's events by type. Installed on the application, it sees
// every widget's events.
class EventCounter : public QObject, public QAbstractNativeEventFilter
{
public:
    EventCounter();
    ~EventCounter() override;
    EventCounter(const EventCounter &) = delete;
    EventCounter &operator=(const EventCounter &) = delete;

    void reset();
    long paints() const;
    long paintsOf(const QObject *receiver) const;
    long timerEventsOf(const QObject *receiver) const;
    const std::map<std::string, long> &paintsByName() const { return m_paintsByName; }
    const std::map<std::string, long> &timersByName() const { return m_timersByName; }
    long xEvents() const;
    // Of the main thread's wake-ups, those that ended a sleep of the event loop: from the
    // loop's going to sleep to the first event after it. The others are waits within
    // work (for the X server's answer, for a lock).
    long loopWakeups() const { return m_loopWakeups; }
    const std::map<std::string, long> &xEventsByType() const { return m_xEvents; }
    // Sees every paint event with the region it paints, in the widget's coordinates.
    void setPaintHook(std::function<void(const QWidget *, const QRegion &)> hook)
    {
        m_paintHook = std::move(hook);
    }
    // Before `window` is shown: notes when its first paint pass has been flushed to the
    // screen.
    void watchFirstFrame(const QWidget *window, std::int64_t startNs);
    // Runs the event loop until then: milliseconds since the process started, or -1
    // when no frame came within 30 s.
    double waitForFirstFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override;

private:
    // The first event after a sleep of the loop: the sleep's switches are wake-ups.
    void awake();

    std::map<const QObject *, long> m_paints;
    std::map<const QObject *, long> m_timers;
    std::map<std::string, long> m_paintsByName;
    std::map<std::string, long> m_timersByName;
    std::map<std::string, long> m_xEvents;
    long m_loopWakeups = 0;
    long m_switchesAtSleep = -1; // while the loop sleeps
    std::function<void(const QWidget *, const QRegion &)> m_paintHook;
    const QWidget *m_firstFrameOf = nullptr;
    std::int64_t m_startNs = 0;
    double m_firstFrameMs = -1;
    QEventLoop *m_firstFrameLoop = nullptr;
};

std::string nameOf(const QObject *object);

// Runs the event loop as the program's own does, for `ms`: the only wake-up it adds is
// the one that ends it.
void runFor(int ms);

// One line of the report: "key value".
void report(const std::string &key, double value);
// A line of detail, for the reader of the log: "# text".
void note(const std::string &text);

// What an interval of idle running cost, reported under `prefix` ("idle.", …): CPU % of a
// core, wake-ups a second of the main thread and of the process, paint events a second,
// and which threads woke and which widgets painted.
class Interval
{
public:
    Interval(EventCounter &counter);
    // `excludedCpuS`: CPU time the measuring itself spent in the interval, left out.
    void report(const std::string &prefix, double excludedCpuS = 0) const;
    double seconds() const { return m_end.wallS - m_start.wallS; }
    void end();

private:
    EventCounter &m_counter;
    Usage m_start;
    Usage m_end;
};

} // namespace vantor::bench
