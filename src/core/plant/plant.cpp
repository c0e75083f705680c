/*
 * Holds the emulated plant's signal words and moves them on one step at a time. SetOutput asks the
 * mimic first, so an element shown red cannot be switched on, while ClearOutput always clears.
 * simulate reads the current OutWord and the gate lamps as the last mimic refresh left them, then
 * adds weight, moves the gate inputs and updates the pre-bunker levels. Its changes reach the
 * panel only through a later refresh.
 */
#include "plant.h"

#include "../arith.h"
#include "../main_form.h"

namespace vantor {

bool TestBit(int n, unsigned word)
{
    // Bits outside 0 to 31 read as clear instead of shifting out of range: TestBit(8, 0x100) is
    // true, TestBit(-1, x) is false.
    return n >= 0 && n < 32 && ((word >> n) & 1u) != 0;
}

bool Plant::outputBlocked(int n) const
{
    if (n == out::MixerMotor)
        return m_mimic.Panel3.color == Color::clRed;
    if (n == out::Conveyor)
        return m_mimic.iTRN.tubeColor == Color::clRed;
    // Reached only through SetOutput, after its 0 to 7 check; outputs 0 to 5 find their element in
    // feedPipes by number.
    return m_mimic.feedPipes[static_cast<std::size_t>(n)]->tubeColor == Color::clRed;
}

void Plant::SetOutput(int n)
{
    // An out-of-range or blocked output is ignored without notice; a bit that is already set stays
    // set.
    if (n < 0 || n > 7 || outputBlocked(n))
        return;
    OutWord = static_cast<std::uint8_t>(OutWord | (1u << n));
}

void Plant::ClearOutput(int n)
{
    // There is no fault check here: stopping an output is allowed whatever the mimic shows.
    if (n < 0 || n > 7)
        return;
    OutWord = static_cast<std::uint8_t>(OutWord & ~(1u << n));
}

int Plant::CurrentWeight() const
{
    // Wrapping difference: WeightCounter 130 with Tare 100 gives 30.
    return wrapSub(WeightCounter, Tare);
}

void Plant::ResetPlantState()
{
    // Only the shown copies, outputs, gates and oven temperature are zeroed; InWord, FaultWord,
    // the levels, WeightCounter and Tare keep their values.
    ShownInWord = 0;
    ShownFaultWord = 0;
    OutWord = 0;
    GateWord = 0;
    OvenTemperature = 0;
}

void Plant::setInput(int bit, bool on)
{
    InWord = static_cast<std::uint16_t>(on ? InWord | (1u << bit) : InWord & ~(1u << bit));
}

void Plant::setGate(int bit, bool on)
{
    GateWord = static_cast<std::uint8_t>(on ? GateWord | (1u << bit) : GateWord & ~(1u << bit));
}

void Plant::simulate()
{
    // Weight: 1 kg per tick however many bin feeders run.
    if ((OutWord & out::BinFeeders) && !held.weight)
        WeightCounter = wrapAdd(WeightCounter, 1);

    // Gate travel, from the LEDs as the last refresh left them.
    const MimicControls &f = m_mimic;
    // If the closed lamp is still lit, this tick only clears ScaleGateClosed; ScaleGateOpen is set
    // on a later tick, once a refresh has darkened that lamp, so travel takes at least two steps.
    if (f.iLOLW.active && !held.scaleGate)
        f.iLWC.active ? setInput(in::ScaleGateClosed, false) : setInput(in::ScaleGateOpen, true);
    if (f.iLCLW.active && !held.scaleGate)
        f.iLWO.active ? setInput(in::ScaleGateOpen, false) : setInput(in::ScaleGateClosed, true);
    if (f.iLOLM.active && !held.mixerGate)
        f.iLMC.active ? setInput(in::MixerGateClosed, false) : setInput(in::MixerGateOpen, true);
    if (f.iLCLM.active && !held.mixerGate)
        f.iLMO.active ? setInput(in::MixerGateOpen, false) : setInput(in::MixerGateClosed, true);

    // Pre-bunkers fill from the running conveyor and empty through their feeders.
    if (TestBit(out::Conveyor, OutWord)) {
        // With the conveyor stopped, both levels stay where they are.
        fillPreBunker(PreBunkerLevel1, out::PreBunker1Feed, in::PreBunker1Empty,
                      in::PreBunker1BelowHigh);
        fillPreBunker(PreBunkerLevel2, out::PreBunker2Feed, in::PreBunker2Empty,
                      in::PreBunker2BelowHigh);
    }
}

void Plant::fillPreBunker(int &level, int feedBit, int emptyBit, int belowHighBit)
{
    // Feed off fills the bunker and feed on drains it. The thresholds differ: from
    // PreBunkerLevel1's 20, one filling tick gives 21 and clears below-high, which is set again
    // only after draining to 16.
    if (!TestBit(feedBit, OutWord)) {
        level = wrapAdd(level, 1);
        if (level > 3)
            setInput(emptyBit, false);
        if (level > 20)
            setInput(belowHighBit, false);
    } else {
        level = wrapSub(level, 1);
        if (level <= 16)
            setInput(belowHighBit, true);
        if (level <= 0)
            setInput(emptyBit, true);
    }
}

} // namespace vantor
