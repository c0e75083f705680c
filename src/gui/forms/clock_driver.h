#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "clock_scaler.h"

namespace vantor {
class Station;
}

namespace vantor::gui {

// Runs the station's virtual clock from the real one. It wakes only when a timer of the
// station falls due: one single-shot Qt timer, armed for the station's next deadline in
// real time at the speed factor. Waking, it advances the station by the real time that
// has passed, times the speed.
class ClockDriver : public QObject
{
    Q_OBJECT

public:
    ClockDriver(Station &station, double speed, QObject *parent = nullptr);

    void start();
    void stop();
    // Before an event of the operator: the station's clock catches up with the real one,
    // so that the event happens at its real moment.
    void catchUp();
    // After an event of the operator, which may have started or stopped a timer: the
    // wake-up follows the station's next deadline.
    void schedule();
    // Real milliseconds until the next wake-up; -1 while none is armed, as while the
    // station is frozen.
    int nextWakeMs() const;
    // Station time runs `speed` times faster than real time from now on.
    void setSpeed(double speed);
    // Runs `station` from now on instead of the one run so far (a session taken back): it
    // stands where the old one stood, so the time since the last catch-up goes to it.
    void follow(Station &station) { m_station = &station; }
    double speed() const { return m_scaler.speed(); }

signals:
    // The station's timers have run; the screen should follow.
    void advanced();

private:
    void tick();

    Station *m_station;
    ClockScaler m_scaler;
    QTimer m_timer;
    QElapsedTimer m_elapsed;
    qint64 m_lastNs = 0;
};

} // namespace vantor::gui
