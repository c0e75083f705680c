#pragma once

#include <cstdint>

namespace vantor {

struct MainForm;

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
}
namespace out {
enum : int {
    PreBunker1Feed = 0,
    PreBunker2Feed = 1,
    Bin1Feeder = 2,
    MixerMotor = 6,
    Conveyor = 7,
};
}
namespace gate {
enum : int { CloseScale = 0, OpenScale = 1, CloseMixer = 2, OpenMixer = 3, AdditiveRequest = 4 };
}

bool TestBit(int n, unsigned word);

// The emulated plant: its signal words and counters, and the two operations through
// which every relay output is switched.
class Plant
{
public:
    explicit Plant(MainForm &form)
        : m_form(form)
    {
    }

    std::uint16_t InWord = 0xD4AA;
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

    MainForm &m_form;
};

} // namespace vantor
