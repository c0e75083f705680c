#include "batch_fields.h"

#include <utility>

namespace vantor {

namespace {

using R = BatchRecord;
using V = BatchValue;
using enum BatchField::Form;

std::int64_t numberOf(const V &v)
{
    const auto *n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

std::string textOf(const V &v)
{
    const auto *t = std::get_if<std::string>(&v);
    return t ? *t : std::string();
}

template <std::string R::*Member>
BatchField textField(const char *column, const char *json, const char *label, BatchField::Form form,
                     bool shown)
{
    return {column,
            column,
            json,
            label,
            form,
            shown,
            [](const R &r) { return V(r.*Member); },
            [](R &r, const V &v) { r.*Member = textOf(v); }};
}

template <typename T, T R::*Member>
BatchField numberField(const char *column, const char *csv, const char *json, const char *label,
                       BatchField::Form form)
{
    return {column,
            csv,
            json,
            label,
            form,
            true,
            [](const R &r) { return V(std::int64_t{r.*Member}); },
            [](R &r, const V &v) { r.*Member = static_cast<T>(numberOf(v)); }};
}

// A bin's field: nothing when the recipe leaves the bin out; any value makes it used.
template <std::size_t Bin, typename T, T BinDose::*Member>
BatchField binField(const char *column, const char *csv, const char *json, const char *label,
                    BatchField::Form form)
{
    return {column,
            csv,
            json,
            label,
            form,
            true,
            [](const R &r) {
                const BinDose &d = r.bins[Bin];
                return d.used ? V(std::int64_t{d.*Member}) : V();
            },
            [](R &r, const V &v) {
                BinDose &d = r.bins[Bin];
                d.used = !std::holds_alternative<std::monostate>(v);
                d.*Member = static_cast<T>(numberOf(v));
            }};
}

// Column, CSV header (the column's own for a text), JSON key, label, form.
// clang-format off
const BatchField fields[] = {
    textField<&R::session>("session", "session", "session", text, false),
    numberField<int, &R::run>("run", "run", "run", "run", count),
    textField<&R::recipe>("recipe", "recipe", "recipe", text, true),
    numberField<int, &R::batch>("batch", "batch", "batch", "batch", count),
    numberField<std::int64_t, &R::startMs>("start_ms", "start_ms", "startMs", "start", plantTime),
    numberField<std::int64_t, &R::endMs>("end_ms", "end_ms", "endMs", "end", plantTime),
    textField<&R::startWall>("start_wall", "startWall", "started (UTC)", wall, false),
    textField<&R::endWall>("end_wall", "endWall", "ended (UTC)", wall, false),
    binField<0, int, &BinDose::targetKg>("target1", "target1_kg", "target1Kg", "bin 1 target kg", kg),
    binField<0, int, &BinDose::actualKg>("actual1", "actual1_kg", "actual1Kg", "bin 1 kg", kg),
    binField<0, std::int64_t, &BinDose::dosingMs>("dosing1_ms", "dosing1_ms", "dosing1Ms", "bin 1 dosing s", duration),
    binField<1, int, &BinDose::targetKg>("target2", "target2_kg", "target2Kg", "bin 2 target kg", kg),
    binField<1, int, &BinDose::actualKg>("actual2", "actual2_kg", "actual2Kg", "bin 2 kg", kg),
    binField<1, std::int64_t, &BinDose::dosingMs>("dosing2_ms", "dosing2_ms", "dosing2Ms", "bin 2 dosing s", duration),
    binField<2, int, &BinDose::targetKg>("target3", "target3_kg", "target3Kg", "bin 3 target kg", kg),
    binField<2, int, &BinDose::actualKg>("actual3", "actual3_kg", "actual3Kg", "bin 3 kg", kg),
    binField<2, std::int64_t, &BinDose::dosingMs>("dosing3_ms", "dosing3_ms", "dosing3Ms", "bin 3 dosing s", duration),
    binField<3, int, &BinDose::targetKg>("target4", "target4_kg", "target4Kg", "bin 4 target kg", kg),
    binField<3, int, &BinDose::actualKg>("actual4", "actual4_kg", "actual4Kg", "bin 4 kg", kg),
    binField<3, std::int64_t, &BinDose::dosingMs>("dosing4_ms", "dosing4_ms", "dosing4Ms", "bin 4 dosing s", duration),
    numberField<std::int64_t, &R::mixerWaitMs>("mixer_wait_ms", "mixer_wait_ms", "mixerWaitMs", "mixer wait s", duration),
    numberField<std::int64_t, &R::additiveWaitMs>("additive_wait_ms", "additive_wait_ms", "additiveWaitMs", "additive wait s", duration),
    numberField<std::int64_t, &R::mixingMs>("mixing_ms", "mixing_ms", "mixingMs", "mixing s", duration),
    numberField<std::int64_t, &R::unloadingMs>("unloading_ms", "unloading_ms", "unloadingMs", "unloading s", duration),
    numberField<std::int64_t, &R::cycleMs>("cycle_ms", "cycle_ms", "cycleMs", "cycle s", duration),
    numberField<std::int64_t, &R::idealMs>("ideal_ms", "ideal_ms", "idealMs", "ideal s", duration),
    numberField<int, &R::pauses>("pauses", "pauses", "pauses", "pauses", count),
    numberField<std::int64_t, &R::pausedMs>("paused_ms", "paused_ms", "pausedMs", "paused s", duration),
    textField<&R::faults>("faults", "faults", "faults", text, true),
};
// clang-format on

} // namespace

std::span<const BatchField> batchFields()
{
    return fields;
}

const char *formName(BatchField::Form form)
{
    switch (form) {
    case text:
        return "text";
    case count:
        return "count";
    case kg:
        return "kg";
    case plantTime:
        return "plantTime";
    case duration:
        return "duration";
    case wall:
        return "wall";
    }
    return "text";
}

} // namespace vantor
