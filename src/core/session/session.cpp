/*
 * Drives a session's station through typed calls. The constructors choose one of three setups: a
 * session that makes and ends its own stations, the panel's one station built now and started
 * later, or a borrowed station. start, startStation and takeOver wire a station to the journal,
 * the error box and the one Publisher, which passes events on to the subscribers. apply sends each
 * parsed input to its handler, turning a station's refusal into SessionError. replay feeds journal
 * entries in time order and waits out the gaps between them.
 */
#include "session.h"

#include "script_words.h"
#include "session_publisher.h"
#include "station.h"

#include <algorithm>
#include <utility>

namespace vantor {

Session::Session(std::string workDir)
    : m_workDir(std::move(workDir))
    , m_publisher(std::make_unique<Publisher>(*this))
{
}

Session::Session(std::string workDir, OnPanel)
    : m_workDir(std::move(workDir))
    , m_owned(std::make_unique<Station>(m_workDir))
    , m_station(m_owned.get())
    , m_fixed(true)
    , m_unstarted(true)
    , m_publisher(std::make_unique<Publisher>(*this))
{
}

Session::Session(Station &station)
    : m_workDir(station.workDir())
    , m_station(&station)
    , m_fixed(true)
    , m_borrowed(true)
    , m_publisher(std::make_unique<Publisher>(*this))
{
}

void Session::subscribe(StationObserver *subscriber)
{
    // A null subscriber is ignored; std::erase in unsubscribe removes every copy of the pointer.
    if (subscriber)
        m_subscribers.push_back(subscriber);
}

void Session::unsubscribe(StationObserver *subscriber)
{
    std::erase(m_subscribers, subscriber);
}

void Session::publish(const std::string &words)
{
    if (m_station)
        m_publisher->note(m_station->now(), eventKind::session, words);
}

Session::~Session() = default;

void Session::onErrorBox(std::function<void(const std::string &)> show)
{
    m_errorBox = std::move(show);
    // Only a station this session owns and may replace takes the box here. The panel's station
    // keeps its own, and later stations get it in startStation or takeOver.
    if (m_owned && !m_fixed)
        m_owned->setErrorBox(m_errorBox);
}

Station &Session::station()
{
    if (!m_station)
        throw SessionError("the station is not running (use start)");
    // A fixed station is never dropped here, so once it has ended, every call that needs it is
    // refused.
    if (m_fixed && m_station->ended())
        throw SessionError("the station has ended");
    return *m_station;
}

std::int64_t Session::now() const
{
    return sessionMs(m_station ? m_station->now() : 0);
}

void Session::start()
{
    // The panel's station was built in the constructor, so its first start only wires and starts
    // it. A second start falls through and is refused because m_station is set.
    if (m_unstarted) {
        m_unstarted = false;
        m_station->setJournal(m_journal);
        m_station->setObserver(m_publisher.get());
        m_station->start();
        return;
    }
    if (m_station)
        throw SessionError("the station is already running");
    startStation(std::make_unique<Station>(m_workDir));
}

void Session::startStation(std::unique_ptr<Station> station)
{
    m_owned = std::move(station);
    m_station = m_owned.get();
    m_station->setJournal(m_journal);
    if (m_errorBox)
        m_station->setErrorBox(m_errorBox);
    m_station->setObserver(m_publisher.get());
    m_station->start();
}

void Session::close()
{
    // A shutdown that cannot write its settings leaves the program running.
    if (station().close() && !m_fixed)
        endStation();
}

void Session::restart()
{
    if (m_fixed)
        throw SessionError("restart is not possible here: close the station and start it anew");
    close();
    // If the close could not write its settings, the station is still running and no new one is
    // started.
    if (!m_station)
        start();
}

void Session::endStation()
{
    // Session time runs on across stations. If the first station ended at 90000 ms, m_endedMs is
    // 90000, and 5000 ms on the next station is session time 95000.
    m_endedMs += m_station->now();
    m_owned.reset();
    m_station = nullptr;
}

void Session::wait(long long ms)
{
    // A pass function set by onWait decides how the time goes by; without one the station advances
    // at once.
    if (m_pass)
        m_pass(station(), ms);
    else
        station().advance(ms);
}

void Session::endRecording()
{
    if (!m_fixed)
        mark("end of recording");
}

void Session::mark(const std::string &text)
{
    if (m_station)
        m_station->journalInput(Input::mark(text));
}

void Session::apply(const Input &input)
{
    using Kind = Input::Kind;
    switch (input.kind) {
    case Kind::start:
        return start();
    case Kind::close:
        return close();
    case Kind::touch:
        return touch(input.name);
    case Kind::up:
    case Kind::down:
        if (!station().rockerClick(input.name, input.kind == Kind::up))
            throw SessionError(input.name + " is no three-way rocker");
        return;
    case Kind::row:
        return rowClick(input.name, input.row);
    case Kind::key:
    case Kind::enter:
    case Kind::esc:
    case Kind::text:
        return typeKeys(input);
    case Kind::secretKey:
    case Kind::secretEnter:
        return secret(input);
    case Kind::mark:
        return mark(input.text);
    default:
        return trainer(input);
    }
}

void Session::touch(const std::string &name)
{
    if (!station().touch(name))
        throw SessionError("unknown control " + name);
    // A touch may end the station itself; an owned one is then dropped so that start can make
    // another.
    if (!m_fixed && m_station && m_station->ended())
        endStation();
}

void Session::typeKeys(const Input &input)
{
    // Every key is found before the first is pressed: a text that cannot be typed types
    // nothing.
    std::vector<Input> touches;
    try {
        // An invalid_argument from panelTouches becomes a SessionError before any key has been
        // touched.
        touches = panelTouches(input);
    } catch (const std::invalid_argument &e) {
        throw SessionError(e.what());
    }
    for (const Input &key : touches)
        touch(key.name);
}

// Rows count from 1, as the grid lists them; a row past the last is a touch below it.
void Session::rowClick(const std::string &name, int row)
{
    // The grid check comes first, so a name that is no grid gets its own message even with a bad
    // row.
    if (!dynamic_cast<Grid *>(station().control(name)))
        throw SessionError(name + " is no grid");
    if (row < 1)
        throw SessionError("row takes a row number from 1");
    station().rowClick(name, row - 1);
}

// The lines a journal keeps for the keys of a password: a replay takes them as they stand;
// the panel, where a trainee types, does not.
void Session::secret(const Input &input)
{
    if (m_fixed)
        throw SessionError(
            "secret lines replay a recorded session; on the panel a password is typed");
    if (input.kind == Input::Kind::secretKey) {
        if (!station().secretKey())
            throw SessionError("secret key while the keyboard asks for no password");
        return;
    }
    if (!station().secretEnter(input.outcome))
        throw SessionError("secret enter " + input.outcome.format()
                           + " answers no password the keyboard asks for");
}

// The trainer's commands: malfunctions, freeze and run, jump.
void Session::trainer(const Input &input)
{
    using Kind = Input::Kind;
    std::string error;
    switch (input.kind) {
    case Kind::malfunction:
        error = station().malfunction(input.name, input.on, input.ms);
        break;
    case Kind::malfunctionCancel:
        error = station().cancelMalfunction(input.name);
        break;
    case Kind::malfunctionClear:
        station().clearMalfunctions();
        break;
    case Kind::freeze:
        station().freeze();
        break;
    case Kind::run:
        station().run();
        break;
    case Kind::jump:
        station().jump(input.ms);
        break;
    default:
        break;
    }
    // Only malfunction and its cancel return a message; an empty one means the station accepted
    // the command.
    if (!error.empty())
        throw SessionError(error);
}

// On the virtual clock alone the speed is only checked; a clock in real time takes it as
// its pace.
void Session::speed(int factor)
{
    if (factor < 1 || factor > 100)
        throw SessionError("speed takes a whole number from 1 to 100");
    if (m_setSpeed)
        m_setSpeed(factor);
    publish(speedWords(factor));
}

void Session::replay(const std::vector<JournalEntry> &entries)
{
    long long now = 0;
    for (const JournalEntry &e : entries) {
        // Long gaps are waited out in steps. A gap of 50 h is waited as 24 h, 24 h and then 2 h,
        // in the if below.
        for (; e.ms - now > longestStepMs; now += longestStepMs)
            wait(longestStepMs);
        if (e.ms > now)
            wait(e.ms - now);
        now = e.ms;
        const auto words = splitScriptLine(e.line);
        // In a replayOnly session these words are refused before parsing; otherwise they go on to
        // parseLine.
        if (!words.empty() && (words[0] == "snapshot" || words[0] == "backtrack"))
            refusedInReplay(words[0]);
        const auto input = Input::parseLine(e.line);
        if (!input)
            throw SessionError("unknown command " + words.at(0));
        // A jump is journaled where it ended; the wait above has run it, and it is told
        // as it was then. A mark is the journal's own.
        if (input->kind == Input::Kind::jump && m_station)
            m_publisher->input(m_station->now(), *input);
        else if (input->kind != Input::Kind::jump && input->kind != Input::Kind::mark)
            apply(*input);
    }
}

} // namespace vantor
