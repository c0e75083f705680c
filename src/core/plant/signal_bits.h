#pragma once

#include <array>
#include <string_view>

#include "plant.h"

namespace vantor {

struct MainForm;

// The four signal words, numbered as their bits are served: bit b of word w is discrete
// input 16 * w + b over Modbus.
enum SignalWord : int { inWord = 0, outWord = 1, gateWord = 2, faultWord = 3 };
inline constexpr int signalWordCount = 4;

// One bit of a signal word that carries a signal. `name` is the machine's (Modbus,
// scripts), `label` the person's: what a lit lamp says. `litWhenSet` false: the lamp says
// the bit clear ("bin 1 full" is "below high" cleared). `alarm`: a lit lamp is something
// wrong.
struct SignalBit
{
    std::string_view name;
    SignalWord word;
    int bit;
    std::string_view label;
    bool litWhenSet;
    bool alarm;
};

// Every signal bit, in the order of their Modbus addresses. New ones only ever go last
// within their word: an address keeps its meaning for good.
inline constexpr std::array<SignalBit, 38> signalBits{{
    {"PreBunker1Empty", inWord, in::PreBunker1Empty, "pre-bunker 1 empty", true, false},
    {"PreBunker1BelowHigh", inWord, in::PreBunker1BelowHigh, "pre-bunker 1 full", false, false},
    {"PreBunker2Empty", inWord, in::PreBunker2Empty, "pre-bunker 2 empty", true, false},
    {"PreBunker2BelowHigh", inWord, in::PreBunker2BelowHigh, "pre-bunker 2 full", false, false},
    {"Bin1Empty", inWord, in::Bin1Empty, "bin 1 empty", true, true},
    {"Bin1BelowHigh", inWord, in::Bin1BelowHigh, "bin 1 full", false, false},
    {"Bin2Empty", inWord, in::Bin2Empty, "bin 2 empty", true, true},
    {"Bin2BelowHigh", inWord, in::Bin2BelowHigh, "bin 2 full", false, false},
    {"Bin3Empty", inWord, in::Bin3Empty, "bin 3 empty", true, true},
    {"Bin4Empty", inWord, in::Bin4Empty, "bin 4 empty", true, true},
    {"ScaleGateClosed", inWord, in::ScaleGateClosed, "scale gate closed", true, false},
    {"ScaleGateOpen", inWord, in::ScaleGateOpen, "scale gate open", true, false},
    {"MixerGateClosed", inWord, in::MixerGateClosed, "mixer gate closed", true, false},
    {"MixerGateOpen", inWord, in::MixerGateOpen, "mixer gate open", true, false},
    {"HatchClosed", inWord, in::HatchClosed, "hatch closed", true, false},
    {"PackerCanTake", inWord, in::PackerCanTake, "packer hopper full", false, true},
    {"PreBunker1Feed", outWord, out::PreBunker1Feed, "pre-bunker 1 feed", true, false},
    {"PreBunker2Feed", outWord, out::PreBunker2Feed, "pre-bunker 2 feed", true, false},
    {"Bin1Feeder", outWord, out::Bin1Feeder, "feeder 1", true, false},
    {"Bin2Feeder", outWord, out::Bin2Feeder, "feeder 2", true, false},
    {"Bin3Feeder", outWord, out::Bin3Feeder, "feeder 3", true, false},
    {"Bin4Feeder", outWord, out::Bin4Feeder, "feeder 4", true, false},
    {"MixerMotor", outWord, out::MixerMotor, "mixer motor", true, false},
    {"Conveyor", outWord, out::Conveyor, "conveyor", true, false},
    {"CloseScale", gateWord, gate::CloseScale, "close scale gate", true, false},
    {"OpenScale", gateWord, gate::OpenScale, "open scale gate", true, false},
    {"CloseMixer", gateWord, gate::CloseMixer, "close mixer gate", true, false},
    {"OpenMixer", gateWord, gate::OpenMixer, "open mixer gate", true, false},
    {"AdditiveRequest", gateWord, gate::AdditiveRequest, "additive request", true, false},
    {"PreBunker1FeedFault", faultWord, out::PreBunker1Feed, "pre-bunker 1 feed fault", true, true},
    {"PreBunker2FeedFault", faultWord, out::PreBunker2Feed, "pre-bunker 2 feed fault", true, true},
    {"Bin1FeederFault", faultWord, out::Bin1Feeder, "feeder 1 fault", true, true},
    {"Bin2FeederFault", faultWord, out::Bin2Feeder, "feeder 2 fault", true, true},
    {"Bin3FeederFault", faultWord, out::Bin3Feeder, "feeder 3 fault", true, true},
    {"Bin4FeederFault", faultWord, out::Bin4Feeder, "feeder 4 fault", true, true},
    {"MixerMotorFault", faultWord, fault::MixerMotor, "mixer motor fault", true, true},
    {"ConveyorFault", faultWord, fault::Conveyor, "conveyor fault", true, true},
    {"AirPresent", faultWord, fault::AirPresent, "air missing", false, true},
}};

// The bits of `word` whose lamp is lit while they are clear.
constexpr unsigned litWhenClearMask(SignalWord word)
{
    unsigned mask = 0;
    for (const SignalBit &b : signalBits) {
        if (b.word == word && !b.litWhenSet)
            mask |= 1u << b.bit;
    }
    return mask;
}

// What a person reads of the word: the group of lamps it makes on the console.
std::string_view signalWordLabel(SignalWord word);

unsigned signalWordValue(const Plant &plant, SignalWord word);

// The bit as the panel shows it. Air is the panel's air lamp: a fresh plant's fault word
// has its air bit clear while the lamp shows air, until the word first changes.
bool signalBitShown(const Plant &plant, const MainForm &form, const SignalBit &b);

// Whether the bit's lamp is lit on the panel's terms.
inline bool signalLampLit(const Plant &plant, const MainForm &form, const SignalBit &b)
{
    return signalBitShown(plant, form, b) == b.litWhenSet;
}

} // namespace vantor
