#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "clock_scaler.h"

namespace vantor {
class Station;
}

namespace vantor::gui {

// Runs the station's virtual clock from the real one: one Qt timer, the real time that
// has passed since the last tick, times the speed factor.
class ClockDriver : public QObject
{
    Q_OBJECT

public:
    ClockDriver(Station &station, double speed, QObject *parent = nullptr);

    void start();
    void stop();

signals:
    // The station's timers have run; the screen should follow.
    void advanced();

private:
    void tick();

    Station &m_station;
    ClockScaler m_scaler;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    qint64 m_lastNs = 0;
};

} // namespace vantor::gui
