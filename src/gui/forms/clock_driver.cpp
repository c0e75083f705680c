#include "clock_driver.h"

#include "station.h"

namespace vantor::gui {

ClockDriver::ClockDriver(Station &station, double speed, QObject *parent)
    : QObject(parent)
    , m_station(&station)
    , m_scaler(speed)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockDriver::tick);
}

void ClockDriver::start()
{
    m_elapsed.start();
    m_lastNs = 0;
    schedule();
}

void ClockDriver::stop()
{
    m_timer.stop();
}

void ClockDriver::catchUp()
{
    if (!m_elapsed.isValid() || m_station->ended())
        return;
    const qint64 now = m_elapsed.nsecsElapsed();
    // Real time that passes while the station is frozen is no station time.
    const std::int64_t ms = m_station->frozen() ? 0 : m_scaler.advance(now - m_lastNs);
    m_lastNs = now;
    if (ms > 0)
        m_station->advance(ms);
}

void ClockDriver::setSpeed(double speed)
{
    // The time so far counts at the old speed.
    catchUp();
    m_scaler.setSpeed(speed);
    schedule();
}

void ClockDriver::schedule()
{
    const std::optional<std::int64_t> due = m_station->untilNextTimer();
    if (!m_elapsed.isValid() || m_station->ended() || !due)
        return stop();
    // The real time still missing to the deadline, from the last catch-up on.
    const qint64 sinceLast = m_elapsed.nsecsElapsed() - m_lastNs;
    const std::int64_t ns = m_scaler.realNsUntil(*due) - sinceLast;
    m_timer.start(static_cast<int>(ns <= 0 ? 0 : (ns + 999'999) / 1'000'000));
}

int ClockDriver::nextWakeMs() const
{
    return m_timer.isActive() ? m_timer.interval() : -1;
}

void ClockDriver::tick()
{
    if (m_station->ended())
        return stop();
    catchUp();
    emit advanced();
    schedule();
}

} // namespace vantor::gui
