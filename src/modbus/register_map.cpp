/*
 * Maps the station's state onto the three Modbus tables a client reads. A constant table pairs
 * each input register's name with a reader function and a kind, and its order is the address
 * order. readInputRegisters walks that table up to the size of the given span. It passes the four
 * signal words through as raw 16 bits and limits every other value with registerValue. Discrete
 * inputs and coils are zeroed first, then set from the signal-bit table and from the station's
 * list of active malfunctions; any address beyond the span is skipped.
 */
#include "register_map.h"

#include "plant/panel_readings.h"
#include "station.h"

#include <algorithm>
#include <limits>

namespace vantor::modbus {

namespace {

// No run, a run producing, a run paused.
int runState(const Station &s)
{
    // 0 without a run, 2 while paused, otherwise 1; Paused is only looked at while Running is set.
    if (!s.batch().Running)
        return 0;
    return s.batch().Paused ? 2 : 1;
}

// A template gives each bin its own capture-free function that fits the plain `read` pointer; N
// counts from 0, so BinWeight1 reads index 0.
template <std::size_t N> int binWeight(const Station &s)
{
    return s.batch().BinWeight[N];
}

// An entry's index here is its register address, e.g. RunState is the 13th entry and so sits at
// address 12.
constexpr InputRegister registers[] = {
    {"InWord", [](const Station &s) -> int { return s.plant().InWord; }, InputRegister::word},
    {"OutWord", [](const Station &s) -> int { return s.plant().OutWord; }, InputRegister::word},
    {"GateWord", [](const Station &s) -> int { return s.plant().GateWord; }, InputRegister::word},
    {"FaultWord", [](const Station &s) -> int { return s.plant().FaultWord; }, InputRegister::word},
    {"PreBunkerLevel1", [](const Station &s) { return s.plant().PreBunkerLevel1; }},
    {"PreBunkerLevel2", [](const Station &s) { return s.plant().PreBunkerLevel2; }},
    {"CurrentWeight", [](const Station &s) { return s.plant().CurrentWeight(); }},
    {"Tare", [](const Station &s) { return s.plant().Tare; }},
    {"WeightCounter", [](const Station &s) { return s.plant().WeightCounter; }},
    {"OvenTemperature", [](const Station &s) { return s.plant().OvenTemperature; }},
    {"SpeedStep", [](const Station &s) { return s.oven().SpeedStep; }},
    {"SpeedPercent", [](const Station &s) { return speedDisplayed(s.form()); }},
    {"RunState", runState},
    {"DoserStep", [](const Station &s) { return s.batch().DoserStep; }},
    {"DoserPhase", [](const Station &s) { return s.batch().DoserPhase; }},
    {"MixerPhase", [](const Station &s) { return s.batch().MixerPhase; }},
    {"DoserBatch", [](const Station &s) { return s.batch().DoserBatch; }},
    {"MixerBatch", [](const Station &s) { return s.batch().MixerBatch; }},
    {"BatchCount", [](const Station &s) { return s.batch().BatchCount; }},
    {"ScaleTotal", [](const Station &s) { return s.batch().ScaleTotal; }},
    {"BinWeight1", binWeight<0>},
    {"BinWeight2", binWeight<1>},
    {"BinWeight3", binWeight<2>},
    {"BinWeight4", binWeight<3>},
    {"MixSeconds", [](const Station &s) { return s.batch().MixSeconds; }},
    {"ScaleWeight", [](const Station &s) { return scaleWeightShown(s.form()); }},
};

} // namespace

std::span<const InputRegister> inputRegisters()
{
    return registers;
}

std::span<const SignalBit> signalBits()
{
    return vantor::signalBits;
}

int coilCount()
{
    return static_cast<int>(Malfunctions::names.size());
}

// Clamped first, then converted through int16_t so negatives keep their two's-complement bits:
// 40000 gives 0x7FFF and -1 gives 0xFFFF.
std::uint16_t registerValue(int value)
{
    const int held = std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max());
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(held));
}

void readInputRegisters(const Station &station, std::span<std::uint16_t> into)
{
    // Stops at the shorter of the span and the table, so any places past the table are left
    // untouched; a word entry is cast straight to 16 bits, dropping higher bits instead of
    // clamping.
    for (std::size_t i = 0; i < into.size() && i < std::size(registers); ++i)
        into[i] = registers[i].kind == InputRegister::word
            ? static_cast<std::uint16_t>(registers[i].read(station))
            : registerValue(registers[i].read(station));
}

void readDiscreteInputs(const Station &station, std::span<std::uint8_t> into)
{
    // Zeroed first, so addresses that no signal bit names read 0.
    std::fill(into.begin(), into.end(), 0);
    for (const SignalBit &b : vantor::signalBits) {
        // The address is 16 * word + bit, e.g. word 1 bit 3 gives 19; an address past the span is
        // skipped.
        const std::size_t at
            = 16 * static_cast<std::size_t>(b.word) + static_cast<std::size_t>(b.bit);
        if (at < into.size())
            into[at] = signalBitShown(station.plant(), station.form(), b) ? 1 : 0;
    }
}

void readCoils(const Station &station, std::span<std::uint8_t> into)
{
    std::fill(into.begin(), into.end(), 0);
    // A coil's address is the malfunction's index in Malfunctions::names; a name that find does
    // not know is skipped.
    for (const std::string &name : station.malfunctionsOn()) {
        const auto which = Malfunctions::find(name);
        if (which && *which < into.size())
            into[*which] = 1;
    }
}

} // namespace vantor::modbus
