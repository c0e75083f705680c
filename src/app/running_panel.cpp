#include "running_panel.h"

#include "station.h"

#include <utility>

namespace vantor {

namespace {

std::unique_ptr<Station> journalled(const std::string &workDir, Journal *journal,
                                    StationObserver *observer)
{
    auto station = std::make_unique<Station>(workDir);
    station->setJournal(journal);
    station->setObserver(observer);
    return station;
}

} // namespace

RunningPanel::RunningPanel(const std::string &workDir, double speed, Journal *journal,
                           StationObserver *observer)
    : m_station(journalled(workDir, journal, observer))
    , m_window(*m_station)
    , m_clock(*m_station, speed)
    , m_commands(*m_station)
{
    m_window.setClockDriver(&m_clock);
    connect(&m_clock, &gui::ClockDriver::advanced, &m_window, &gui::MainWindow::refresh);
    m_commands.setJournal(journal);
    m_commands.setObserver(observer);
    m_commands.onSpeed([this](int factor) { m_clock.setSpeed(factor); });
    m_commands.onReplace([this](std::unique_ptr<Station> next, bool anotherHistory) {
        replace(std::move(next), anotherHistory);
    });
    m_readAhead.setSingleShot(true);
    m_readAhead.setInterval(1000);
    connect(&m_readAhead, &QTimer::timeout, this, [this] { m_station->readRecipesAhead(); });
}

RunningPanel::~RunningPanel() = default;

void RunningPanel::start()
{
    m_station->start();
    m_window.refresh();
    m_readAhead.start();
}

std::string RunningPanel::command(const std::string &line)
{
    std::string answer;
    m_window.operate([&] { answer = m_commands.answer(line); });
    return answer;
}

void RunningPanel::replace(std::unique_ptr<Station> next, bool anotherHistory)
{
    // Everyone looks at the new station before the old one goes.
    const std::unique_ptr<Station> old = std::exchange(m_station, std::move(next));
    m_window.showStation(*m_station);
    m_clock.follow(*m_station);
    m_readAhead.start();
    emit replaced(anotherHistory);
}

} // namespace vantor
