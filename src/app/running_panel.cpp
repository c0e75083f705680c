/*
 * Ties the session's running station to the window, the clock and the command runner, and moves
 * them onto a new station when the session replaces it. The clock's ticks refresh the window, and
 * a one-second single-shot timer reads recipes ahead after the start and after each replacement.
 */
#include "running_panel.h"

#include "station.h"

#include <utility>

namespace vantor {

// m_session is declared first, so station() already has a session when the window and the clock
// are built from it.
RunningPanel::RunningPanel(const std::string &workDir, double speed, Journal *journal,
                           StationObserver *observer)
    : m_session(workDir, Session::OnPanel{})
    , m_window(station())
    , m_clock(station(), speed)
    , m_commands(m_session)
{
    m_window.setClockDriver(&m_clock);
    connect(&m_clock, &gui::ClockDriver::advanced, &m_window, &gui::MainWindow::refresh);
    m_session.setJournal(journal);
    m_session.subscribe(observer);
    m_session.onSpeed([this](int factor) { m_clock.setSpeed(factor); });
    m_session.onReplaced([this](bool anotherHistory) { follow(anotherHistory); });
    m_readAhead.setSingleShot(true);
    m_readAhead.setInterval(1000);
    connect(&m_readAhead, &QTimer::timeout, this, [this] { station().readRecipesAhead(); });
}

RunningPanel::~RunningPanel() = default;

void RunningPanel::start()
{
    m_session.start();
    m_window.refresh();
    m_readAhead.start();
}

std::string RunningPanel::command(const std::string &line)
{
    std::string answer;
    m_window.operate([&] { answer = m_commands.answer(line); });
    return answer;
}

void RunningPanel::follow(bool anotherHistory)
{
    m_window.showStation(station());
    m_clock.follow(station());
    m_readAhead.start();
    emit replaced(anotherHistory);
}

} // namespace vantor
