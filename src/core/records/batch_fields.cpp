/*
 * Builds the one table of batch-record fields and gives each field a getter and a setter as plain
 * function pointers. The templates produce these pointers from member pointers. Each Access pairs
 * a get, which wraps the record's member in a BatchValue, with a set, which writes it back after
 * converting the variant with numberOf or textOf. Bin fields go through inBin, where the bin's
 * used flag stands for presence: reading an unused bin gives the empty alternative, and writing
 * any value other than nothing marks the bin used. batchFields hands out the table in its declared
 * order, and formName gives each form's JSON name.
 */
#include "batch_fields.h"

#include "lang/language.h"

#include <utility>

namespace vantor {

namespace {

using R = BatchRecord;
using V = BatchValue;
using enum BatchField::Form;

// Text or nothing reads as 0, so setting a number field from a missing or textual value stores
// zero instead of failing.
std::int64_t numberOf(const V &v)
{
    const auto *n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

// A number or nothing reads as empty text.
std::string textOf(const V &v)
{
    const auto *t = std::get_if<std::string>(&v);
    return t ? *t : std::string();
}

// Where the record keeps a field.
struct Access
{
    // These are plain function pointers, so the lambdas that fill them must capture nothing; the
    // member they touch is carried as a template argument instead.
    BatchValue (*get)(const BatchRecord &);
    void (*set)(BatchRecord &, const BatchValue &);
};

// Each instantiation makes its own captureless lambdas bound to one member, and these convert to
// the function pointers Access holds.
template <std::string R::*Member> Access asText()
{
    return {[](const R &r) { return V(r.*Member); },
            [](R &r, const V &v) { r.*Member = textOf(v); }};
}

// The member is widened to int64 on read, and on write the stored number is cast back to T,
// narrowing it when T is int.
template <typename T, T R::*Member> Access asNumber()
{
    return {[](const R &r) { return V(std::int64_t{r.*Member}); },
            [](R &r, const V &v) { r.*Member = static_cast<T>(numberOf(v)); }};
}

// A bin's field: nothing when the recipe leaves the bin out; any value makes it used.
template <std::size_t Bin, typename T, T BinDose::*Member> Access inBin()
{
    return {[](const R &r) {
                const BinDose &d = r.bins[Bin];
                return d.used ? V(std::int64_t{d.*Member}) : V();
            },
            [](R &r, const V &v) {
                BinDose &d = r.bins[Bin];
                // Setting the empty alternative clears used and writes 0 into the member, while
                // setting the number 0 marks the bin used with a zero value.
                d.used = !std::holds_alternative<std::monostate>(v);
                d.*Member = static_cast<T>(numberOf(v));
            }};
}

// Spreads an Access into the aggregate's last two members, so each row of the table below is a
// single call.
BatchField field(const char *column, const char *csv, const char *json, const char *label,
                 BatchField::Form form, bool shown, Access access)
{
    return {column, csv, json, label, form, shown, access.get, access.set};
}

// Column, CSV header, JSON key, label, form, shown in the tables, where the record keeps it.
// clang-format off
const BatchField fields[] = {
    field("session", "session", "session", VANTOR_TR("BatchField", "session"), text, false, asText<&R::session>()),
    field("run", "run", "run", VANTOR_TR("BatchField", "run"), count, true, asNumber<int, &R::run>()),
    field("recipe", "recipe", "recipe", VANTOR_TR("BatchField", "recipe"), text, true, asText<&R::recipe>()),
    field("batch", "batch", "batch", VANTOR_TR("BatchField", "batch"), count, true, asNumber<int, &R::batch>()),
    field("start_ms", "start_ms", "startMs", VANTOR_TR("BatchField", "start"), plantTime, true, asNumber<std::int64_t, &R::startMs>()),
    field("end_ms", "end_ms", "endMs", VANTOR_TR("BatchField", "end"), plantTime, true, asNumber<std::int64_t, &R::endMs>()),
    field("start_wall", "start_wall", "startWall", VANTOR_TR("BatchField", "started (UTC)"), wall, false, asText<&R::startWall>()),
    field("end_wall", "end_wall", "endWall", VANTOR_TR("BatchField", "ended (UTC)"), wall, false, asText<&R::endWall>()),
    field("target1", "target1_kg", "target1Kg", VANTOR_TR("BatchField", "bin 1 target kg"), kg, true, inBin<0, int, &BinDose::targetKg>()),
    field("actual1", "actual1_kg", "actual1Kg", VANTOR_TR("BatchField", "bin 1 kg"), kg, true, inBin<0, int, &BinDose::actualKg>()),
    field("dosing1_ms", "dosing1_ms", "dosing1Ms", VANTOR_TR("BatchField", "bin 1 dosing s"), duration, true, inBin<0, std::int64_t, &BinDose::dosingMs>()),
    field("target2", "target2_kg", "target2Kg", VANTOR_TR("BatchField", "bin 2 target kg"), kg, true, inBin<1, int, &BinDose::targetKg>()),
    field("actual2", "actual2_kg", "actual2Kg", VANTOR_TR("BatchField", "bin 2 kg"), kg, true, inBin<1, int, &BinDose::actualKg>()),
    field("dosing2_ms", "dosing2_ms", "dosing2Ms", VANTOR_TR("BatchField", "bin 2 dosing s"), duration, true, inBin<1, std::int64_t, &BinDose::dosingMs>()),
    field("target3", "target3_kg", "target3Kg", VANTOR_TR("BatchField", "bin 3 target kg"), kg, true, inBin<2, int, &BinDose::targetKg>()),
    field("actual3", "actual3_kg", "actual3Kg", VANTOR_TR("BatchField", "bin 3 kg"), kg, true, inBin<2, int, &BinDose::actualKg>()),
    field("dosing3_ms", "dosing3_ms", "dosing3Ms", VANTOR_TR("BatchField", "bin 3 dosing s"), duration, true, inBin<2, std::int64_t, &BinDose::dosingMs>()),
    field("target4", "target4_kg", "target4Kg", VANTOR_TR("BatchField", "bin 4 target kg"), kg, true, inBin<3, int, &BinDose::targetKg>()),
    field("actual4", "actual4_kg", "actual4Kg", VANTOR_TR("BatchField", "bin 4 kg"), kg, true, inBin<3, int, &BinDose::actualKg>()),
    field("dosing4_ms", "dosing4_ms", "dosing4Ms", VANTOR_TR("BatchField", "bin 4 dosing s"), duration, true, inBin<3, std::int64_t, &BinDose::dosingMs>()),
    field("mixer_wait_ms", "mixer_wait_ms", "mixerWaitMs", VANTOR_TR("BatchField", "mixer wait s"), duration, true, asNumber<std::int64_t, &R::mixerWaitMs>()),
    field("additive_wait_ms", "additive_wait_ms", "additiveWaitMs", VANTOR_TR("BatchField", "additive wait s"), duration, true, asNumber<std::int64_t, &R::additiveWaitMs>()),
    field("mixing_ms", "mixing_ms", "mixingMs", VANTOR_TR("BatchField", "mixing s"), duration, true, asNumber<std::int64_t, &R::mixingMs>()),
    field("unloading_ms", "unloading_ms", "unloadingMs", VANTOR_TR("BatchField", "unloading s"), duration, true, asNumber<std::int64_t, &R::unloadingMs>()),
    field("cycle_ms", "cycle_ms", "cycleMs", VANTOR_TR("BatchField", "cycle s"), duration, true, asNumber<std::int64_t, &R::cycleMs>()),
    field("ideal_ms", "ideal_ms", "idealMs", VANTOR_TR("BatchField", "ideal s"), duration, true, asNumber<std::int64_t, &R::idealMs>()),
    field("pauses", "pauses", "pauses", VANTOR_TR("BatchField", "pauses"), count, true, asNumber<int, &R::pauses>()),
    field("paused_ms", "paused_ms", "pausedMs", VANTOR_TR("BatchField", "paused s"), duration, true, asNumber<std::int64_t, &R::pausedMs>()),
    field("faults", "faults", "faults", VANTOR_TR("BatchField", "faults"), text, true, asText<&R::faults>()),
};
// clang-format on

} // namespace

// The span views the static array, so it stays valid for the whole run and nothing is copied.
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
    // Reached only for a value outside the named enumerators, such as one cast from an integer;
    // the switch covers every named form.
    return "text";
}

} // namespace vantor
