#include "clock_driver.h"

#include "station.h"

namespace vantor::gui {

namespace {

constexpr int tickMs = 20;

} // namespace

ClockDriver::ClockDriver(Station &station, double speed, QObject *parent)
    : QObject(parent)
    , m_station(station)
    , m_scaler(speed)
{
    m_timer.setInterval(tickMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockDriver::tick);
}

void ClockDriver::start()
{
    m_elapsed.start();
    m_lastNs = 0;
    m_timer.start();
}

void ClockDriver::stop()
{
    m_timer.stop();
}

void ClockDriver::tick()
{
    if (m_station.ended())
        return stop();
    const qint64 now = m_elapsed.nsecsElapsed();
    const std::int64_t ms = m_scaler.advance(now - m_lastNs);
    m_lastNs = now;
    if (ms > 0)
        m_station.advance(ms);
    emit advanced();
}

} // namespace vantor::gui
