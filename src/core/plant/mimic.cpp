/*
 * Copies the plant's words onto the mimic controls. The input and fault refreshes do nothing when
 * the word equals the copy last shown, and otherwise update that copy; outputs and gates are
 * redrawn on every call. The power state of the oven displays doubles as the prepared flag that
 * OvenLine reads.
 */
#include "mimic.h"

#include "../main_form.h"
#include "plant.h"
#include "signal_bits.h"

namespace vantor {

void Mimic::ShowInputs()
{
    if (m_plant.InWord == m_plant.ShownInWord)
        return;
    m_plant.ShownInWord = m_plant.InWord;
    // The "below high" and "packer can take" bits light their lamp when clear: the lamps
    // show "full" and "packer full".
    constexpr unsigned litWhenClear = litWhenClearMask(inWord);
    for (int bit = 0; bit < 16; ++bit) {
        // Comparing each bit with the mask inverts only the masked bits: those lamps light while
        // their bit is clear.
        m_c.inputLeds[static_cast<std::size_t>(bit)]->active
            = TestBit(bit, m_plant.InWord) != TestBit(bit, litWhenClear);
    }
}

void Mimic::ShowFaults()
{
    // The pending redraw flag forces a refresh even when the two words are equal.
    if (m_plant.FaultWord == m_plant.ShownFaultWord && !m_redrawFaults)
        return;
    m_redrawFaults = false;
    m_plant.ShownFaultWord = m_plant.FaultWord;
    const unsigned w = m_plant.FaultWord;
    // Fault bits 0 to 5 follow the order of feedPipes; a red pipe is what OvenLine reads as a feed
    // fault.
    for (int bit = 0; bit < 6; ++bit) {
        m_c.feedPipes[static_cast<std::size_t>(bit)]->tubeColor
            = TestBit(bit, w) ? Color::clRed : Color::clGreen;
    }
    const bool mixerFault = TestBit(fault::MixerMotor, w);
    m_c.iMIX.bladeColors[1] = m_c.iMIX.bladeColors[2] = mixerFault ? Color::clRed : Color::clWhite;
    m_c.Panel3.color = mixerFault ? Color::clRed : Color::clNavy;
    m_c.iTRN.tubeColor = TestBit(fault::Conveyor, w) ? Color::clRed : Color::clGray;
    // The air lamp is lime while the air bit is set and red when it is clear.
    m_c.iLAOK.activeColor = TestBit(fault::AirPresent, w) ? Color::clLime : Color::clRed;
}

void Mimic::ShowOutputs()
{
    const unsigned w = m_plant.OutWord;
    for (int bit = 0; bit < 6; ++bit)
        m_c.feedPipes[static_cast<std::size_t>(bit)]->flowOn = TestBit(bit, w);
    m_c.iMIX.fanOn = TestBit(out::MixerMotor, w);
    m_c.iTRN.flowOn = TestBit(out::Conveyor, w);
}

void Mimic::ShowGates()
{
    for (int bit = 0; bit < 4; ++bit)
        m_c.gateArrows[static_cast<std::size_t>(bit)]->active = TestBit(bit, m_plant.GateWord);
}

void Mimic::ShowSpeed(int percent)
{
    m_c.iSSV.value = percent;
}

void Mimic::ShowOvenTemperature()
{
    // The oven is not simulated: its temperature is a constant.
    m_plant.OvenTemperature = 85;
    m_c.iSST.value = 85;
}

void Mimic::powerOvenDisplays(bool on)
{
    m_c.iSST.powerOff = !on;
    m_c.iSSV.powerOff = !on;
}

bool Mimic::ovenDisplaysPowered() const
{
    // Only iSST is checked because powerOvenDisplays always switches both displays together.
    return !m_c.iSST.powerOff;
}

} // namespace vantor
