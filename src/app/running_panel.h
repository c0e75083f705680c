#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

#include "forms/clock_driver.h"
#include "forms/main_window.h"
#include "script_runner.h"

namespace vantor {

class Journal;
class Station;
class StationObserver;

// The running panel: the session and its station, the window that shows it, the clock that
// runs it and the command language over it. A backtrack or a snapshot load replaces the
// station with one rebuilt from the session's journal; the window, the clock and the
// commands go on with the new one, and so does whoever watches `replaced`.
class RunningPanel : public QObject
{
    Q_OBJECT

public:
    // The station works in `workDir` and journals its inputs into `journal` (none: nothing
    // is recorded, and nothing can be taken back); its clock runs `speed` times real time.
    // `observer` (Journal.db's records) is told what happens in it and in every station
    // that replaces it.
    RunningPanel(const std::string &workDir, double speed, Journal *journal,
                 StationObserver *observer = nullptr);
    ~RunningPanel() override;
    RunningPanel(const RunningPanel &) = delete;
    RunningPanel &operator=(const RunningPanel &) = delete;

    // The program starts; the clock is started apart, once everything is wired. A second
    // later, with the window up, the recipe list is read ahead, so that the recipe page's
    // first opening does not wait for it (tens of ms with 100,000 recipes); so it is after
    // every replacement of the station.
    void start();
    Station &station() { return *m_session.running(); }
    Session &session() { return m_session; }
    gui::MainWindow &window() { return m_window; }
    gui::ClockDriver &clock() { return m_clock; }
    // One line of the command language, run as an event of the window; the answer line.
    std::string command(const std::string &line);

signals:
    // Another station runs from now on; the old one is gone once this returns.
    // `anotherHistory`: it has a snapshot's history, not the one it goes on from.
    void replaced(bool anotherHistory);

private:
    // The window, the clock and the watchers go on with the session's new station.
    void follow(bool anotherHistory);

    Session m_session;
    gui::MainWindow m_window;
    gui::ClockDriver m_clock;
    ScriptRunner m_commands;
    QTimer m_readAhead;
};

} // namespace vantor
