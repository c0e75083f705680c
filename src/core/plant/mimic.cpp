#include "mimic.h"

#include "../main_form.h"
#include "plant.h"

namespace vantor {

void Mimic::ShowInputs()
{
    if (m_plant.InWord == m_plant.ShownInWord)
        return;
    m_plant.ShownInWord = m_plant.InWord;
    MainForm &f = m_form;
    // LED, and whether it lights on a set bit (false: an inverted bit), bit 0 first.
    const struct
    {
        LedControl *led;
        bool litWhenSet;
    } leds[16] = {
        {&f.iL1DL, true}, {&f.iL1DH, false}, {&f.iL2DL, true},  {&f.iL2DH, false},
        {&f.iL1L, true},  {&f.iL1H, false},  {&f.iL2L, true},   {&f.iL2H, false},
        {&f.iL3L, true},  {&f.iL4L, true},   {&f.iLWC, true},   {&f.iLWO, true},
        {&f.iLMC, true},  {&f.iLMO, true},   {&f.iLLMIX, true}, {&f.iLFE, false},
    };
    for (int bit = 0; bit < 16; ++bit)
        leds[bit].led->active = TestBit(bit, m_plant.InWord) == leds[bit].litWhenSet;
}

void Mimic::ShowFaults()
{
    if (m_plant.FaultWord == m_plant.ShownFaultWord)
        return;
    m_plant.ShownFaultWord = m_plant.FaultWord;
    MainForm &f = m_form;
    const unsigned w = m_plant.FaultWord;
    PipeControl *feedPipes[6] = {&f.iP1D, &f.iP2D, &f.iP1, &f.iP2, &f.iP3, &f.iP4};
    for (int bit = 0; bit < 6; ++bit)
        feedPipes[bit]->tubeColor = TestBit(bit, w) ? Color::clRed : Color::clGreen;
    const bool mixerFault = TestBit(6, w);
    f.iMIX.bladeColors[1] = f.iMIX.bladeColors[2] = mixerFault ? Color::clRed : Color::clWhite;
    f.Panel3.color = mixerFault ? Color::clRed : Color::clNavy;
    f.iTRN.tubeColor = TestBit(7, w) ? Color::clRed : Color::clGray;
    // Bit 8 is the healthy one: air present.
    f.iLAOK.activeColor = TestBit(8, w) ? Color::clLime : Color::clRed;
}

void Mimic::ShowOutputs()
{
    MainForm &f = m_form;
    const unsigned w = m_plant.OutWord;
    PipeControl *pipes[6] = {&f.iP1D, &f.iP2D, &f.iP1, &f.iP2, &f.iP3, &f.iP4};
    for (int bit = 0; bit < 6; ++bit)
        pipes[bit]->flowOn = TestBit(bit, w);
    f.iMIX.fanOn = TestBit(out::MixerMotor, w);
    f.iTRN.flowOn = TestBit(out::Conveyor, w);
}

void Mimic::ShowGates()
{
    MainForm &f = m_form;
    LedControl *arrows[4] = {&f.iLCLW, &f.iLOLW, &f.iLCLM, &f.iLOLM};
    for (int bit = 0; bit < 4; ++bit)
        arrows[bit]->active = TestBit(bit, m_plant.GateWord);
}

void Mimic::ShowSpeed(int percent)
{
    m_form.iSSV.value = percent;
}

void Mimic::ShowOvenTemperature()
{
    // The oven is not simulated: its temperature is a constant.
    m_plant.OvenTemperature = 85;
    m_form.iSST.value = 85;
}

} // namespace vantor
