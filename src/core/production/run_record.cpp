/*
 * Describes each stored field of an interrupted run as a table entry that knows its settings key,
 * its slot in the record, how to copy it from the live run at shutdown and how to give it back.
 * collectRun walks every entry to build a record. restoreRun walks them again and applies only
 * those whose restore time matches, so the start-up pass and the resume pass each touch their own
 * subset. Templates build the entries from member pointers, so each lambda captures nothing and
 * converts to a plain function pointer.
 */
#include "run_record.h"

#include "../plant/plant.h"
#include "batch_state.h"

#include <type_traits>
#include <utility>

namespace vantor {

namespace {

using R = RunRecord;
using Kind = RunField::Kind;
using Restored = RunField::Restored;

// Gives the table a plain function that returns a reference to one int member chosen at compile
// time.
template <auto Field> int &numberOf(R &r)
{
    return r.*Field;
}
// The text counterpart of numberOf, for string members.
template <auto Field> std::string &textOf(R &r)
{
    return r.*Field;
}

// A field the batch state keeps as it is stored, both ways.
template <auto Stored, auto Live>
constexpr RunField sameInBatch(const char *key, Kind kind, Restored restored,
                               const char *shownBy = nullptr)
{
    using LiveType = std::remove_reference_t<decltype(std::declval<BatchState &>().*Live)>;
    // Both accessor slots start null; exactly one is filled below, chosen by the live member's
    // type.
    RunField f{key,
               kind,
               nullptr,
               nullptr,
               [](R &r, const LiveRun &l) { r.*Stored = l.batch.*Live; },
               [](const R &r, LiveRun &l) { l.batch.*Live = static_cast<LiveType>(r.*Stored); },
               restored,
               shownBy};
    // A string member gets the text accessor; any other live type goes through the int accessor,
    // and restore casts the int back to that type.
    if constexpr (std::is_same_v<LiveType, std::string>)
        f.text = &textOf<Stored>;
    else
        f.number = &numberOf<Stored>;
    return f;
}

// Bin counts the record's four weights from 0, so binWeight<0> is the first bin ("Вес1").
template <int Bin> int &binWeight(R &r)
{
    return r.binWeights[Bin];
}

// A bin weight goes to and from the batch state's weight of that bin.
template <int Bin> constexpr RunField binWeightField(const char *key, const char *shownBy)
{
    // Bin weights are always given back on resume only, never at start-up.
    return {key,
            Kind::number,
            &binWeight<Bin>,
            nullptr,
            [](R &r, const LiveRun &l) { r.binWeights[Bin] = l.batch.BinWeight[Bin]; },
            [](const R &r, LiveRun &l) { l.batch.BinWeight[Bin] = r.binWeights[Bin]; },
            Restored::onResume,
            shownBy};
}

using B = BatchState;
using enum RunField::Kind;
using enum RunField::Restored;

// clang-format off
const RunField fields[] = {
    // A run active at shutdown is offered at the next start.
    {"Работа", flag, &numberOf<&R::running>, nullptr,
     [](R &r, const LiveRun &l) { r.running = l.batch.Running ? 1 : 0; },
     [](const R &r, LiveRun &l) { l.batch.ResumePending = r.running != 0; },
     atStartUp, nullptr},
    sameInBatch<&R::recipe, &B::SelectedRecipe>("Рецепт", text, onResume, "LWork"),
    binWeightField<0>("Вес1", "iSSW1"),
    binWeightField<1>("Вес2", "iSSW2"),
    binWeightField<2>("Вес3", "iSSW3"),
    binWeightField<3>("Вес4", "iSSW4"),
    sameInBatch<&R::mixSeconds, &B::MixSeconds>("Перемес", number, onResume, "iSSM"),
    sameInBatch<&R::doserStep, &B::DoserStep>("Шаг", number, onResume),
    sameInBatch<&R::doserPhase, &B::DoserPhase>("Дозатор", number, onResume),
    sameInBatch<&R::mixerPhase, &B::MixerPhase>("Миксер", number, onResume),
    // The signal words as the mimic last showed them go back into the plant.
    {"А1", number, &numberOf<&R::inWord>, nullptr,
     [](R &r, const LiveRun &l) { r.inWord = l.plant.ShownInWord; },
     [](const R &r, LiveRun &l) { l.plant.InWord = static_cast<std::uint16_t>(r.inWord); },
     onResume, nullptr},
    {"А2", number, &numberOf<&R::faultWord>, nullptr,
     [](R &r, const LiveRun &l) { r.faultWord = l.plant.ShownFaultWord; },
     [](const R &r, LiveRun &l) { l.plant.FaultWord = static_cast<std::uint16_t>(r.faultWord); },
     onResume, nullptr},
    sameInBatch<&R::mixerLoaded, &B::MixerLoadedAtExit>("Микс", number, atStartUp),
    sameInBatch<&R::doserText, &B::DoserText>("НДозатор", text, onResume, "Panel21"),
    sameInBatch<&R::mixerText, &B::MixerText>("НМиксер", text, onResume, "Panel22"),
    // The resumed run makes as many batches as the doser had begun.
    {"СДозатор", number, &numberOf<&R::doserBatch>, nullptr,
     [](R &r, const LiveRun &l) { r.doserBatch = l.batch.DoserBatch; },
     [](const R &r, LiveRun &l) { l.batch.DoserBatch = l.batch.BatchCount = r.doserBatch; },
     onResume, "LZW"},
    sameInBatch<&R::mixerBatch, &B::MixerBatch>("СМиксер", number, onResume, "LZM"),
    sameInBatch<&R::savedOutWord, &B::SavedOutWord>("4168-1", byte, atStartUp),
    sameInBatch<&R::savedGateWord, &B::SavedGateWord>("4168-2", byte, atStartUp),
};
// clang-format on

} // namespace

// Spans the whole static table, which lives as long as the program.
std::span<const RunField> runFields()
{
    return fields;
}

RunRecord collectRun(const LiveRun &live)
{
    RunRecord r;
    // Every field is collected, whatever its restore time.
    for (const RunField &f : fields)
        f.collect(r, live);
    return r;
}

void restoreRun(const RunRecord &record, LiveRun &live, RunField::Restored when)
{
    for (const RunField &f : fields) {
        // Entries with the other restore time are skipped; for example, the start-up pass leaves
        // the bin weights for the resume.
        if (f.restored == when)
            f.restore(record, live);
    }
}

} // namespace vantor
