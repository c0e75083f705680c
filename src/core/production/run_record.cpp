#include "run_record.h"

#include "../plant/plant.h"
#include "batch_state.h"

namespace vantor {

namespace {

using R = RunRecord;
using Kind = RunField::Kind;
using Restored = RunField::Restored;

template <auto Field> int &number(R &r)
{
    return r.*Field;
}
template <auto Field> std::string &text(R &r)
{
    return r.*Field;
}
template <int Bin> int &binWeight(R &r)
{
    return r.binWeights[Bin];
}

// A bin weight goes to and from the batch state's weight of that bin; its display is
// iSSW1 … iSSW4.
template <int Bin> constexpr RunField binWeightField(const char *key, const char *display)
{
    return {key,
            Kind::number,
            &binWeight<Bin>,
            nullptr,
            [](R &r, const LiveRun &l) { r.binWeights[Bin] = l.batch.BinWeight[Bin]; },
            [](const R &r, LiveRun &l) { l.batch.BinWeight[Bin] = r.binWeights[Bin]; },
            Restored::onResume,
            display};
}

// clang-format off
const RunField fields[] = {
    {"Работа", Kind::flag, &number<&R::running>, nullptr,
     [](R &r, const LiveRun &l) { r.running = l.batch.Running ? 1 : 0; },
     [](const R &r, LiveRun &l) { l.batch.ResumePending = r.running != 0; },
     Restored::atStartUp, nullptr},
    {"Рецепт", Kind::text, nullptr, &text<&R::recipe>,
     [](R &r, const LiveRun &l) { r.recipe = l.batch.SelectedRecipe; },
     [](const R &r, LiveRun &l) { l.batch.SelectedRecipe = r.recipe; },
     Restored::onResume, "LWork"},
    binWeightField<0>("Вес1", "iSSW1"),
    binWeightField<1>("Вес2", "iSSW2"),
    binWeightField<2>("Вес3", "iSSW3"),
    binWeightField<3>("Вес4", "iSSW4"),
    {"Перемес", Kind::number, &number<&R::mixSeconds>, nullptr,
     [](R &r, const LiveRun &l) { r.mixSeconds = l.batch.MixSeconds; },
     [](const R &r, LiveRun &l) { l.batch.MixSeconds = r.mixSeconds; },
     Restored::onResume, "iSSM"},
    {"Шаг", Kind::number, &number<&R::doserStep>, nullptr,
     [](R &r, const LiveRun &l) { r.doserStep = l.batch.DoserStep; },
     [](const R &r, LiveRun &l) { l.batch.DoserStep = r.doserStep; },
     Restored::onResume, nullptr},
    {"Дозатор", Kind::number, &number<&R::doserPhase>, nullptr,
     [](R &r, const LiveRun &l) { r.doserPhase = l.batch.DoserPhase; },
     [](const R &r, LiveRun &l) { l.batch.DoserPhase = r.doserPhase; },
     Restored::onResume, nullptr},
    {"Миксер", Kind::number, &number<&R::mixerPhase>, nullptr,
     [](R &r, const LiveRun &l) { r.mixerPhase = l.batch.MixerPhase; },
     [](const R &r, LiveRun &l) { l.batch.MixerPhase = r.mixerPhase; },
     Restored::onResume, nullptr},
    // The signal words as the mimic last showed them go back into the plant.
    {"А1", Kind::number, &number<&R::inWord>, nullptr,
     [](R &r, const LiveRun &l) { r.inWord = l.plant.ShownInWord; },
     [](const R &r, LiveRun &l) { l.plant.InWord = static_cast<std::uint16_t>(r.inWord); },
     Restored::onResume, nullptr},
    {"А2", Kind::number, &number<&R::faultWord>, nullptr,
     [](R &r, const LiveRun &l) { r.faultWord = l.plant.ShownFaultWord; },
     [](const R &r, LiveRun &l) { l.plant.FaultWord = static_cast<std::uint16_t>(r.faultWord); },
     Restored::onResume, nullptr},
    {"Микс", Kind::number, &number<&R::mixerLoaded>, nullptr,
     [](R &r, const LiveRun &l) { r.mixerLoaded = l.batch.MixerLoadedAtExit; },
     [](const R &r, LiveRun &l) { l.batch.MixerLoadedAtExit = r.mixerLoaded; },
     Restored::atStartUp, nullptr},
    {"НДозатор", Kind::text, nullptr, &text<&R::doserText>,
     [](R &r, const LiveRun &l) { r.doserText = l.batch.DoserText; },
     [](const R &r, LiveRun &l) { l.batch.DoserText = r.doserText; },
     Restored::onResume, "Panel21"},
    {"НМиксер", Kind::text, nullptr, &text<&R::mixerText>,
     [](R &r, const LiveRun &l) { r.mixerText = l.batch.MixerText; },
     [](const R &r, LiveRun &l) { l.batch.MixerText = r.mixerText; },
     Restored::onResume, "Panel22"},
    // The resumed run makes as many batches as the doser had begun.
    {"СДозатор", Kind::number, &number<&R::doserBatch>, nullptr,
     [](R &r, const LiveRun &l) { r.doserBatch = l.batch.DoserBatch; },
     [](const R &r, LiveRun &l) { l.batch.DoserBatch = l.batch.BatchCount = r.doserBatch; },
     Restored::onResume, "LZW"},
    {"СМиксер", Kind::number, &number<&R::mixerBatch>, nullptr,
     [](R &r, const LiveRun &l) { r.mixerBatch = l.batch.MixerBatch; },
     [](const R &r, LiveRun &l) { l.batch.MixerBatch = r.mixerBatch; },
     Restored::onResume, "LZM"},
    {"4168-1", Kind::byte, &number<&R::savedOutWord>, nullptr,
     [](R &r, const LiveRun &l) { r.savedOutWord = l.batch.SavedOutWord; },
     [](const R &r, LiveRun &l) { l.batch.SavedOutWord = static_cast<std::uint8_t>(r.savedOutWord); },
     Restored::atStartUp, nullptr},
    {"4168-2", Kind::byte, &number<&R::savedGateWord>, nullptr,
     [](R &r, const LiveRun &l) { r.savedGateWord = l.batch.SavedGateWord; },
     [](const R &r, LiveRun &l) { l.batch.SavedGateWord = static_cast<std::uint8_t>(r.savedGateWord); },
     Restored::atStartUp, nullptr},
};
// clang-format on

} // namespace

std::span<const RunField> runFields()
{
    return fields;
}

RunRecord collectRun(const LiveRun &live)
{
    RunRecord r;
    for (const RunField &f : fields)
        f.collect(r, live);
    return r;
}

void restoreRun(const RunRecord &record, LiveRun &live, RunField::Restored when)
{
    for (const RunField &f : fields) {
        if (f.restored == when)
            f.restore(record, live);
    }
}

} // namespace vantor
