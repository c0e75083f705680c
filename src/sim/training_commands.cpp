// The trainer's commands of the script language: malfunctions, freeze and run, speed,
// jump, and the session's clock.
#include "script_runner.h"

#include "station.h"

#include <ostream>

namespace vantor {

bool ScriptRunner::trainerCommand(const std::vector<std::string> &w)
{
    const std::string &command = w[0];
    const auto arguments = [&](std::size_t n) {
        if (w.size() != n + 1)
            throw ScriptError{command + " takes " + std::to_string(n) + " argument(s)"};
    };
    if (command == "malfunction") {
        malfunction(w);
    } else if (command == "freeze") {
        arguments(0);
        station().freeze();
    } else if (command == "run") {
        arguments(0);
        station().run();
    } else if (command == "speed") {
        arguments(1);
        speed(w[1]);
    } else if (command == "jump") {
        arguments(1);
        jump(w[1]);
    } else {
        return false;
    }
    return true;
}

void ScriptRunner::malfunction(const std::vector<std::string> &w)
{
    if (w.size() == 2 && w[1] == "list") {
        const std::vector<std::string> on = station().malfunctionsOn();
        m_out << "malfunctions:";
        for (const std::string &name : on)
            m_out << ' ' << name;
        m_out << (on.empty() ? " none\n" : "\n");
        // What is still to come, at the session time `print Now` will show then.
        for (const Malfunctions::Pending &p : station().malfunctionsPending())
            m_out << "pending: " << Malfunctions::names[p.which] << (p.on ? " on" : " off")
                  << " at " << sessionSeconds(m_endedMs + p.dueMs) << '\n';
        return;
    }
    if (w.size() == 2 && w[1] == "clear")
        return station().clearMalfunctions();
    if (w.size() == 3 && w[2] == "cancel") {
        const std::string error = station().cancelMalfunction(w[1]);
        if (!error.empty())
            throw ScriptError{error};
        return;
    }

    const bool delayed = w.size() == 5 && w[3] == "after";
    if ((w.size() != 3 && !delayed) || (w[2] != "on" && w[2] != "off"))
        throw ScriptError{"malfunction takes NAME on|off [after S], NAME cancel, list or clear"};
    long long ms = 0;
    if (delayed && !parseSeconds(w[4], ms))
        throw ScriptError{"after takes seconds, e.g. 0.5 or 30"};
    const std::string error = station().malfunction(w[1], w[2] == "on", ms);
    if (!error.empty())
        throw ScriptError{error};
}

void ScriptRunner::jump(const std::string &seconds)
{
    station().jump(stepMs("jump", seconds));
}

// On the virtual clock alone the speed is only checked; a script served over Modbus runs
// its waits in real time, and there it is their pace.
void ScriptRunner::speed(const std::string &factor)
{
    const bool digits = !factor.empty() && factor.size() <= 3
        && factor.find_first_not_of("0123456789") == std::string::npos;
    const int n = digits ? std::stoi(factor) : 0;
    if (n < 1 || n > 100)
        throw ScriptError{"speed takes a whole number from 1 to 100"};
    if (m_setSpeed)
        m_setSpeed(n);
}

std::optional<NamedValue> ScriptRunner::sessionValue(const std::string &name) const
{
    if (name != "Now")
        return std::nullopt;
    return NamedValue{sessionSeconds(m_endedMs + (running() ? running()->now() : 0))};
}

// Session time as `print Now` shows it: seconds with three decimals.
std::string ScriptRunner::sessionSeconds(long long ms)
{
    std::string fraction = std::to_string(ms % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction;
}

} // namespace vantor
