#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "projection.h"

namespace vantor {
class Control;
class Station;
} // namespace vantor

namespace vantor::gui {

class ClockDriver;
class ErrorBox;

// The station's one top-level window: frameless, always on top, 1016 x 760 at the
// top-left corner. It holds the main form's content and, above it, the frames that
// appear over the form: the keyboard, the recipe editor, its warning and the resume offer,
// each bound to its own window of the control model, and the error box above them all.
// A frame that comes into view goes on top of the others, as a newly opened window would.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(Station &station, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Copies the control model onto the widgets when an event has changed it since the
    // last copy. Called after every event.
    void refresh();
    // Shows `station` from now on instead of the one shown so far, which may then go: a
    // session taken back is a new station in the same state as the old one then.
    void showStation(Station &station);
    // The clock that runs the station: caught up before each touch, re-armed after it.
    void setClockDriver(ClockDriver *clock) { m_clock = clock; }
    // An event from outside the screen (a command of the control socket), run as a touch
    // is: the clock caught up first, the screen refreshed after.
    void operate(const std::function<void()> &event);

    ErrorBox *errorBox() const { return m_errorBox; }
    QWidget *content() const { return m_content; }
    // The frames in the order they were built ("Form3", "Form4", "Form5", "Form2").
    QList<QWidget *> frames() const;
    const Projection &projection() const { return m_projection; }

signals:
    // The shutdown has run: the program should end.
    void stationEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void touch(const std::string &name);
    void click(const Control &control, Projection::Event event);
    void raiseNewFrames();
    void afterEvent();
    void showErrorsHere();
    // The controls the window binds, each with those under it: the main form, the frames over
    // it in the order they are built, and the trainer's marker.
    static std::vector<const Control *> boundRoots(const Station &station);

    Station *m_station;
    Projection m_projection;
    QWidget *m_content;
    struct Frame
    {
        QWidget *widget;
        bool wasShown;
    };
    std::vector<Frame> m_frames;
    ErrorBox *m_errorBox;
    ClockDriver *m_clock = nullptr;
    std::uint64_t m_shownRevision = 0;
    bool m_shownOnce = false;
    bool m_endReported = false;
};

} // namespace vantor::gui
