#include "named_values.h"

#include "../plant/panel_readings.h"
#include "../station.h"

#include <functional>
#include <map>

namespace vantor {

namespace {

NamedValue number(long long v)
{
    return {std::to_string(v)};
}

NamedValue flag(bool v)
{
    return {v ? "1" : "0"};
}

NamedValue text(const std::string &v)
{
    return {v, true};
}

template <typename Array> NamedValue list(const Array &values)
{
    std::string out;
    for (auto v : values) {
        if (!out.empty())
            out += ',';
        out += std::to_string(v);
    }
    return {out};
}

using Getter = std::function<NamedValue(const Station &)>;

const std::map<std::string, Getter> &getters()
{
    static const std::map<std::string, Getter> table = {
        // Plant
        {"InWord", [](const Station &s) { return number(s.plant().InWord); }},
        {"OutWord", [](const Station &s) { return number(s.plant().OutWord); }},
        {"GateWord", [](const Station &s) { return number(s.plant().GateWord); }},
        {"FaultWord", [](const Station &s) { return number(s.plant().FaultWord); }},
        {"ShownInWord", [](const Station &s) { return number(s.plant().ShownInWord); }},
        {"ShownFaultWord", [](const Station &s) { return number(s.plant().ShownFaultWord); }},
        {"PreBunkerLevel1", [](const Station &s) { return number(s.plant().PreBunkerLevel1); }},
        {"PreBunkerLevel2", [](const Station &s) { return number(s.plant().PreBunkerLevel2); }},
        {"WeightCounter", [](const Station &s) { return number(s.plant().WeightCounter); }},
        {"Tare", [](const Station &s) { return number(s.plant().Tare); }},
        {"CurrentWeight", [](const Station &s) { return number(s.plant().CurrentWeight()); }},
        {"ScaleWeight", [](const Station &s) { return number(scaleWeightShown(s.form())); }},
        {"OvenTemperature", [](const Station &s) { return number(s.plant().OvenTemperature); }},
        // Batch state
        {"Running", [](const Station &s) { return flag(s.batch().Running); }},
        {"Paused", [](const Station &s) { return flag(s.batch().Paused); }},
        {"FirstTick", [](const Station &s) { return flag(s.batch().FirstTick); }},
        {"ResumePending", [](const Station &s) { return flag(s.batch().ResumePending); }},
        {"DoserStep", [](const Station &s) { return number(s.batch().DoserStep); }},
        {"DoserPhase", [](const Station &s) { return number(s.batch().DoserPhase); }},
        {"MixerPhase", [](const Station &s) { return number(s.batch().MixerPhase); }},
        {"MixerPermit", [](const Station &s) { return flag(s.batch().MixerPermit); }},
        {"DoseReached", [](const Station &s) { return flag(s.batch().DoseReached); }},
        {"DumpCountdown", [](const Station &s) { return number(s.batch().DumpCountdown); }},
        {"UnloadCountdown", [](const Station &s) { return number(s.batch().UnloadCountdown); }},
        {"SavedOutWord", [](const Station &s) { return number(s.batch().SavedOutWord); }},
        {"SavedGateWord", [](const Station &s) { return number(s.batch().SavedGateWord); }},
        {"MixerLoadedAtExit", [](const Station &s) { return number(s.batch().MixerLoadedAtExit); }},
        {"SelectedRecipe", [](const Station &s) { return text(s.batch().SelectedRecipe); }},
        {"DoserBatch", [](const Station &s) { return number(s.batch().DoserBatch); }},
        {"MixerBatch", [](const Station &s) { return number(s.batch().MixerBatch); }},
        {"BatchCount", [](const Station &s) { return number(s.batch().BatchCount); }},
        {"BinWeight", [](const Station &s) { return list(s.batch().BinWeight); }},
        {"ScaleTotal", [](const Station &s) { return number(s.batch().ScaleTotal); }},
        {"MixSeconds", [](const Station &s) { return number(s.batch().MixSeconds); }},
        {"DoserText", [](const Station &s) { return text(s.batch().DoserText); }},
        {"MixerText", [](const Station &s) { return text(s.batch().MixerText); }},
        {"MixerHoldsBatch", [](const Station &s) { return flag(s.batch().MixerHoldsBatch); }},
        // Oven
        {"SpeedStep", [](const Station &s) { return number(s.oven().SpeedStep); }},
        {"RegulationTicks", [](const Station &s) { return number(s.oven().RegulationTicks); }},
        {"OvenSetPoints", [](const Station &s) { return list(s.settings().OvenSetPoints); }},
        // Keyboard
        {"KeyboardMode",
         [](const Station &s) { return number(static_cast<int>(s.keyboard().mode())); }},
        {"NumericEntry", [](const Station &s) { return flag(s.keyboard().NumericEntry); }},
        {"EnteredText", [](const Station &s) { return text(s.keyboard().EnteredText); }},
        {"EditorOpen", [](const Station &s) { return flag(s.editor().EditorOpen); }},
        {"NewRecipe", [](const Station &s) { return flag(s.editor().NewRecipe); }},
        // Settings
        {"ZeroWeight", [](const Station &s) { return number(s.settings().ZeroWeight); }},
        {"ReferenceWeight", [](const Station &s) { return number(s.settings().ReferenceWeight); }},
        {"ReferenceValue", [](const Station &s) { return number(s.settings().ReferenceValue); }},
        {"Delta", [](const Station &s) { return number(s.settings().Delta); }},
        {"DeltaX", [](const Station &s) { return number(s.settings().DeltaX); }},
    };
    return table;
}

} // namespace

std::optional<NamedValue> namedValue(const Station &station, const std::string &name)
{
    const auto it = getters().find(name);
    if (it == getters().end())
        return std::nullopt;
    return it->second(station);
}

std::vector<std::string> namedValueNames()
{
    std::vector<std::string> names;
    for (const auto &entry : getters())
        names.push_back(entry.first);
    return names;
}

} // namespace vantor
