/*
 * Maps the names a script can print or compare to readings of the station's plant, batch, oven,
 * keyboard, editor and settings state. A sorted table of name and reader pairs, built once, serves
 * three views. namedValue finds one name by binary search and renders it as text. numberNames and
 * readNumbers walk the table in the same order, giving the numeric readings' names and values side
 * by side. Texts are left out of the numeric views and lists are spread into one item per element,
 * so index i of readNumbers' values belongs to index i of numberNames' names.
 */
#include "named_values.h"

#include "../plant/panel_readings.h"
#include "../station.h"

#include <algorithm>
#include <array>
#include <span>

namespace vantor {

namespace {

// What a name reads, without making text of it: a number (a flag is one too), a text
// of the station's, or a list of numbers.
struct Reading
{
    // flag differs from number only in kind; both keep their value in number, a flag as 0 or 1.
    enum class Kind { number, flag, text, list };
    Kind kind = Kind::number;
    long long number = 0;
    // Points into the station's own string, so a Reading must not outlive the station it was read
    // from.
    const std::string *text = nullptr;
    // Views the station's array without copying it, so it is valid only while the station is.
    std::span<const int> list;
};

Reading number(long long v)
{
    return {Reading::Kind::number, v, nullptr, {}};
}

Reading flag(bool v)
{
    return {Reading::Kind::flag, v ? 1 : 0, nullptr, {}};
}

Reading text(const std::string &v)
{
    return {Reading::Kind::text, 0, &v, {}};
}

// N is fixed by the array type, so a list has the same length at every read, which keeps names and
// values aligned.
template <std::size_t N> Reading list(const std::array<int, N> &values)
{
    return {Reading::Kind::list, 0, nullptr, values};
}

using Read = Reading (*)(const Station &);

// In name order, as `print` lists them.
const std::vector<std::pair<std::string_view, Read>> &reads()
{
    // Built on the first call; the initialisation of a static local runs only once, even with
    // several threads.
    static const std::vector<std::pair<std::string_view, Read>> table = [] {
        std::vector<std::pair<std::string_view, Read>> t = {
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
            {"MixerLoadedAtExit",
             [](const Station &s) { return number(s.batch().MixerLoadedAtExit); }},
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
            {"ReferenceWeight",
             [](const Station &s) { return number(s.settings().ReferenceWeight); }},
            {"ReferenceValue",
             [](const Station &s) { return number(s.settings().ReferenceValue); }},
            {"Delta", [](const Station &s) { return number(s.settings().Delta); }},
            {"DeltaX", [](const Station &s) { return number(s.settings().DeltaX); }},
        };
        // namedValue's lower_bound needs this order; the entries above are grouped by source, not
        // by name.
        std::sort(t.begin(), t.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        return t;
    }();
    return table;
}

NamedValue textOf(const Reading &r)
{
    switch (r.kind) {
    case Reading::Kind::text:
        // The text is copied out of the station; only text readings set the second field to true.
        return {*r.text, true};
    case Reading::Kind::list: {
        std::string out;
        for (const int v : r.list) {
            if (!out.empty())
                out += ',';
            out += std::to_string(v);
        }
        // Elements are joined by commas with no blanks: {5, 0, 12} gives "5,0,12".
        return {out};
    }
    default:
        // Numbers and flags both print in decimal, a flag as 0 or 1.
        return {std::to_string(r.number)};
    }
}

} // namespace

std::optional<NamedValue> namedValue(const Station &station, const std::string &name)
{
    const auto &table = reads();
    const auto it
        = std::lower_bound(table.begin(), table.end(), name,
                           [](const auto &entry, const std::string &n) { return entry.first < n; });
    // lower_bound only finds the first entry that is not less, so an exact match is checked; an
    // unknown name gives no value.
    if (it == table.end() || it->first != name)
        return std::nullopt;
    return textOf(it->second(station));
}

std::vector<std::string> namedValueNames()
{
    // All names, lists and texts included, in sorted order.
    std::vector<std::string> names;
    for (const auto &entry : reads())
        names.emplace_back(entry.first);
    return names;
}

std::vector<std::string> numberNames(const Station &station)
{
    std::vector<std::string> names;
    for (const auto &[name, read] : reads()) {
        const Reading r = read(station);
        if (r.kind == Reading::Kind::list) {
            // List items are numbered from 1, so a list of three gives three names ending in 1, 2
            // and 3.
            for (std::size_t item = 1; item <= r.list.size(); ++item)
                names.push_back(std::string(name) + std::to_string(item));
        } else if (r.kind != Reading::Kind::text) {
            names.emplace_back(name);
        }
    }
    return names;
}

void readNumbers(const Station &station, std::vector<long long> &values)
{
    // Cleared first, so a reused vector holds only this read, in the order numberNames gives.
    values.clear();
    for (const auto &entry : reads()) {
        const Reading r = entry.second(station);
        // Lists and texts are handled exactly as in numberNames; a change to one must also go into
        // the other, or the values shift against their names.
        if (r.kind == Reading::Kind::list)
            values.insert(values.end(), r.list.begin(), r.list.end());
        else if (r.kind != Reading::Kind::text)
            values.push_back(r.number);
    }
}

} // namespace vantor
