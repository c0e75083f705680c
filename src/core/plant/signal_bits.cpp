/*
 * Serves the signal-bit table: the label and the current value of each signal word, and each bit
 * as the panel shows it, where the air bit comes from the panel's lamp and every other bit from
 * the plant's word.
 */
#include "signal_bits.h"

#include "panel_readings.h"

namespace vantor {

std::string_view signalWordLabel(SignalWord word)
{
    switch (word) {
    case inWord:
        return "inputs";
    case outWord:
        return "outputs";
    case gateWord:
        return "gates";
    case faultWord:
        return "faults";
    }
    // Reached only by a value outside the four words: an empty label.
    return {};
}

unsigned signalWordValue(const Plant &plant, SignalWord word)
{
    switch (word) {
    case inWord:
        return plant.InWord;
    case outWord:
        return plant.OutWord;
    case gateWord:
        return plant.GateWord;
    case faultWord:
        return plant.FaultWord;
    }
    // A value outside the four words reads as 0, so every bit of it tests clear.
    return 0;
}

bool signalBitShown(const Plant &plant, const MainForm &form, const SignalBit &b)
{
    if (b.word == faultWord && b.bit == fault::AirPresent)
        return airLampShowsAir(form);
    return TestBit(b.bit, signalWordValue(plant, b.word));
}

} // namespace vantor
