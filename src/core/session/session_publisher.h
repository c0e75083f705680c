#pragma once

#include "event_words.h"
#include "records/records.h"
#include "records/station_observer.h"
#include "session.h"
#include "session/journal.h"
#include "station.h"

#include <vector>

namespace vantor {

// The one observer of every station of the session: what a station tells goes on to each
// subscriber, and a trainer's input is told once more as the trainer's action, worded.
class Session::Publisher : public StationObserver
{
public:
    explicit Publisher(Session &session)
        : m_session(session)
    {
    }
    void attached(std::function<void(const std::string &)> errorBox) override
    {
        for (StationObserver *s : subscribers())
            s->attached(errorBox);
    }
    void stationStarted(std::int64_t stationMs) override
    {
        for (StationObserver *s : subscribers())
            s->stationStarted(stationMs);
    }
    void observe(const ObservedState &state) override
    {
        for (StationObserver *s : subscribers())
            s->observe(state);
    }
    void note(std::int64_t stationMs, const char *kind, const std::string &text) override
    {
        for (StationObserver *s : subscribers())
            s->note(stationMs, kind, text);
    }
    void malfunctionTaken(std::int64_t stationMs, const std::string &name, bool on) override
    {
        note(stationMs, eventKind::trainer, malfunctionTakesEffect(name, on));
    }
    void input(std::int64_t stationMs, const Input &input) override
    {
        for (StationObserver *s : subscribers())
            s->input(stationMs, input);
        if (trainerInput(input) && m_session.m_station) {
            const Journal *journal = m_session.m_journal;
            const std::int64_t ms
                = journal ? journal->sessionTime(stationMs) : m_session.sessionMs(stationMs);
            note(stationMs, eventKind::trainer, inputWords(*m_session.m_station, input, ms));
        }
    }

private:
    // A copy: a subscriber may come or go while it is told.
    std::vector<StationObserver *> subscribers() const { return m_session.m_subscribers; }

    Session &m_session;
};

} // namespace vantor
