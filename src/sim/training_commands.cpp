// The lines of the script language for the trainer that are no input of the session: the
// malfunctions' list, the speed, snapshots, going back, and the session's clock.
#include "script_runner.h"

#include "station.h"

#include <ostream>

namespace vantor {

void ScriptRunner::malfunctionList()
{
    Station &station = m_session.station();
    const std::vector<std::string> on = station.malfunctionsOn();
    m_out << "malfunctions:";
    for (const std::string &name : on)
        m_out << ' ' << name;
    m_out << (on.empty() ? " none\n" : "\n");
    // What is still to come, at the session time `print Now` will show then.
    for (const Malfunctions::Pending &p : station.malfunctionsPending())
        m_out << "pending: " << Malfunctions::names[p.which] << (p.on ? " on" : " off") << " at "
              << sessionSeconds(m_session.sessionMs(p.dueMs)) << '\n';
}

void ScriptRunner::speed(const std::string &factor)
{
    const bool digits = !factor.empty() && factor.size() <= 3
        && factor.find_first_not_of("0123456789") == std::string::npos;
    m_session.speed(digits ? std::stoi(factor) : 0);
}

void ScriptRunner::snapshot(const std::vector<std::string> &w)
{
    if (w.size() == 2 && w[1] == "list") {
        for (const std::string &name : m_session.snapshots())
            m_out << "snapshot " << name << '\n';
        return;
    }
    if (w.size() != 3 || (w[1] != "save" && w[1] != "load"))
        throw ScriptError{"snapshot takes save NAME, load NAME or list"};
    if (!isSnapshotName(w[2]))
        throw ScriptError{"a snapshot's name is a folder's name: " + w[2]};
    if (w[1] == "save")
        return m_session.saveSnapshot(w[2]);
    m_session.loadSnapshot(w[2]);
}

void ScriptRunner::backtrack(const std::string &seconds)
{
    long long to = 0;
    if (!parseSeconds(seconds, to))
        throw ScriptError{"backtrack takes seconds of the session, e.g. 95.5"};
    m_session.backtrack(to);
}

std::optional<NamedValue> ScriptRunner::sessionValue(const std::string &name) const
{
    if (name != "Now")
        return std::nullopt;
    return NamedValue{sessionSeconds(m_session.now())};
}

// Session time as `print Now` shows it: seconds with three decimals.
std::string ScriptRunner::sessionSeconds(long long ms)
{
    std::string fraction = std::to_string(ms % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction;
}

} // namespace vantor
