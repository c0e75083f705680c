#pragma once

#include <cstdint>

namespace vantor {

struct MimicControls;

// Bit numbers of the signal words.
namespace in {
enum : int {
    PreBunker1Empty = 0,
    PreBunker1BelowHigh = 1,
    PreBunker2Empty = 2,
    PreBunker2BelowHigh = 3,
    Bin1Empty = 4,
    Bin1BelowHigh = 5,
    Bin2Empty = 6,
    Bin2BelowHigh = 7,
    Bin3Empty = 8,
    Bin4Empty = 9,
    ScaleGateClosed = 10,
    ScaleGateOpen = 11,
    MixerGateClosed = 12,
    MixerGateOpen = 13,
    HatchClosed = 14,
    PackerCanTake = 15,
};
constexpr std::uint16_t bit(int n)
{
    return static_cast<std::uint16_t>(1u << n);
}
// The plant at rest: bunkers and bins below their high marks, both gates and the hatch
// closed, the packer taking.
inline constexpr std::uint16_t AtRest = bit(PreBunker1BelowHigh) | bit(PreBunker2BelowHigh)
    | bit(Bin1BelowHigh) | bit(Bin2BelowHigh) | bit(ScaleGateClosed) | bit(MixerGateClosed)
    | bit(HatchClosed) | bit(PackerCanTake);
static_assert(AtRest == 0xD4AA);
} // namespace in

namespace out {
enum : int {
    PreBunker1Feed = 0,
    PreBunker2Feed = 1,
    Bin1Feeder = 2,
    Bin2Feeder = 3,
    Bin3Feeder = 4,
    Bin4Feeder = 5,
    MixerMotor = 6,
    Conveyor = 7,
};
// Bin n's feeder, n from 1.
constexpr int binFeeder(int n)
{
    return Bin1Feeder + n - 1;
}
// The four bin feeders: the scale's weight grows while any of them runs.
inline constexpr unsigned BinFeeders = 0x3C;
// What a pause stops: the bin feeders and the mixer motor.
inline constexpr unsigned RunOutputs = BinFeeders | 1u << MixerMotor;
// What a pause leaves running: the oven line's pre-bunker feeds and conveyor.
inline constexpr unsigned OvenLineOutputs
    = 1u << PreBunker1Feed | 1u << PreBunker2Feed | 1u << Conveyor;
static_assert(RunOutputs == 0x7C && OvenLineOutputs == 0x83);
} // namespace out

namespace gate {
enum : int { CloseScale = 0, OpenScale = 1, CloseMixer = 2, OpenMixer = 3, AdditiveRequest = 4 };
}

// Bits of the fault word: bits 0 to 7 are faults of the element of the output with the
// same number; bit 8 is the healthy one.
namespace fault {
enum : int {
    MixerMotor = out::MixerMotor,
    Conveyor = out::Conveyor,
    AirPresent = 8,
};
}

bool TestBit(int n, unsigned word);

// The emulated plant: its signal words and counters, and the two operations through
// which every relay output is switched.
class Plant
{
public:
    // The plant refuses to switch on an output whose element the mimic shows faulty, and
    // moves the gates by the lamps the last refresh left: it reads `mimic` for both.
    explicit Plant(const MimicControls &mimic)
        : m_mimic(mimic)
    {
    }

    std::uint16_t InWord = in::AtRest;
    std::uint8_t OutWord = 0;
    std::uint8_t GateWord = 0;
    std::uint16_t FaultWord = 0;
    std::uint16_t ShownInWord = 0;
    std::uint16_t ShownFaultWord = 0;
    int PreBunkerLevel1 = 20;
    int PreBunkerLevel2 = 7;
    int WeightCounter = 0;
    int Tare = 0;
    int OvenTemperature = 0;

    // What a trainer holds still in the simulation step: a gate that does not travel,
    // whatever its commands, and a scale that does not weigh.
    struct Held
    {
        bool scaleGate = false;
        bool mixerGate = false;
        bool weight = false;
    };
    Held held;

    // Sets output n unless its element on the mimic is shown faulty (clRed).
    void SetOutput(int n);
    void ClearOutput(int n);
    int CurrentWeight() const;
    void ResetPlantState();

    void setInput(int bit, bool on);
    void setGate(int bit, bool on);

    // One 500 ms step of the plant: weight, gate travel, pre-bunker levels.
    void simulate();

private:
    bool outputBlocked(int n) const;
    void fillPreBunker(int &level, int feedBit, int emptyBit, int belowHighBit);

    const MimicControls &m_mimic;
};

} // namespace vantor
