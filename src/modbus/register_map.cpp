#include "register_map.h"

#include "plant/panel_readings.h"
#include "station.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vantor::modbus {

namespace {

// No run, a run producing, a run paused.
int runState(const Station &s)
{
    if (!s.batch().Running)
        return 0;
    return s.batch().Paused ? 2 : 1;
}

template <std::size_t N> int binWeight(const Station &s)
{
    return s.batch().BinWeight[N];
}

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

// The names of the bits of plant.h's signal words.
constexpr SignalBit bits[] = {
    {"PreBunker1Empty", 0, in::PreBunker1Empty},
    {"PreBunker1BelowHigh", 0, in::PreBunker1BelowHigh},
    {"PreBunker2Empty", 0, in::PreBunker2Empty},
    {"PreBunker2BelowHigh", 0, in::PreBunker2BelowHigh},
    {"Bin1Empty", 0, in::Bin1Empty},
    {"Bin1BelowHigh", 0, in::Bin1BelowHigh},
    {"Bin2Empty", 0, in::Bin2Empty},
    {"Bin2BelowHigh", 0, in::Bin2BelowHigh},
    {"Bin3Empty", 0, in::Bin3Empty},
    {"Bin4Empty", 0, in::Bin4Empty},
    {"ScaleGateClosed", 0, in::ScaleGateClosed},
    {"ScaleGateOpen", 0, in::ScaleGateOpen},
    {"MixerGateClosed", 0, in::MixerGateClosed},
    {"MixerGateOpen", 0, in::MixerGateOpen},
    {"HatchClosed", 0, in::HatchClosed},
    {"PackerCanTake", 0, in::PackerCanTake},
    {"PreBunker1Feed", 1, out::PreBunker1Feed},
    {"PreBunker2Feed", 1, out::PreBunker2Feed},
    {"Bin1Feeder", 1, out::Bin1Feeder},
    {"Bin2Feeder", 1, out::Bin2Feeder},
    {"Bin3Feeder", 1, out::Bin3Feeder},
    {"Bin4Feeder", 1, out::Bin4Feeder},
    {"MixerMotor", 1, out::MixerMotor},
    {"Conveyor", 1, out::Conveyor},
    {"CloseScale", 2, gate::CloseScale},
    {"OpenScale", 2, gate::OpenScale},
    {"CloseMixer", 2, gate::CloseMixer},
    {"OpenMixer", 2, gate::OpenMixer},
    {"AdditiveRequest", 2, gate::AdditiveRequest},
    {"PreBunker1FeedFault", 3, out::PreBunker1Feed},
    {"PreBunker2FeedFault", 3, out::PreBunker2Feed},
    {"Bin1FeederFault", 3, out::Bin1Feeder},
    {"Bin2FeederFault", 3, out::Bin2Feeder},
    {"Bin3FeederFault", 3, out::Bin3Feeder},
    {"Bin4FeederFault", 3, out::Bin4Feeder},
    {"MixerMotorFault", 3, fault::MixerMotor},
    {"ConveyorFault", 3, fault::Conveyor},
    {"AirPresent", 3, fault::AirPresent},
};

std::array<unsigned, signalWords> signalWordsOf(const Station &s)
{
    const Plant &p = s.plant();
    return {p.InWord, p.OutWord, p.GateWord, p.FaultWord};
}

} // namespace

std::span<const InputRegister> inputRegisters()
{
    return registers;
}

std::span<const SignalBit> signalBits()
{
    return bits;
}

int coilCount()
{
    return static_cast<int>(Malfunctions::names.size());
}

std::uint16_t registerValue(int value)
{
    const int held = std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                                     std::numeric_limits<std::int16_t>::max());
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(held));
}

void readInputRegisters(const Station &station, std::span<std::uint16_t> into)
{
    for (std::size_t i = 0; i < into.size() && i < std::size(registers); ++i)
        into[i] = registers[i].kind == InputRegister::word
            ? static_cast<std::uint16_t>(registers[i].read(station))
            : registerValue(registers[i].read(station));
}

void readDiscreteInputs(const Station &station, std::span<std::uint8_t> into)
{
    const auto words = signalWordsOf(station);
    for (std::size_t i = 0; i < into.size() && i < discreteInputCount; ++i)
        into[i] = TestBit(static_cast<int>(i % 16), words[i / 16]) ? 1 : 0;
    // Air as the panel's lamp shows it, so that no client sees air lost that the panel does
    // not show.
    constexpr std::size_t airPresent = 3 * 16 + fault::AirPresent;
    if (airPresent < into.size())
        into[airPresent] = airLampShowsAir(station.form()) ? 1 : 0;
}

void readCoils(const Station &station, std::span<std::uint8_t> into)
{
    std::fill(into.begin(), into.end(), 0);
    for (const std::string &name : station.malfunctionsOn()) {
        const auto which = Malfunctions::find(name);
        if (which && *which < into.size())
            into[*which] = 1;
    }
}

} // namespace vantor::modbus
