#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "plant/signal_bits.h"

namespace vantor {
class Station;
}

namespace vantor::modbus {

// What the plant shows a Modbus client, without the protocol: the input registers, the
// discrete inputs and the coils, each with its name and how it is read from the station.
// Addresses are fixed: a register, a bit or a coil keeps its address for good, and new
// ones only ever go after the last.

// One input register (function 4), named as vantor-sim prints the value where it can. A
// signal word is its 16 bits as they are; a number is signed (registerValue).
struct InputRegister
{
    enum Kind { word, number };
    std::string_view name;
    int (*read)(const Station &);
    Kind kind = number;
};
// At addresses 0, 1, 2 … in this order.
std::span<const InputRegister> inputRegisters();

// The discrete inputs (function 2) are the bits of the four signal words: bit b of word w
// (0 InWord, 1 OutWord, 2 GateWord, 3 FaultWord) at address 16 * w + b, as the core's
// table of signal bits names them. The bits without a name read 0.
using SignalBit = vantor::SignalBit;
std::span<const SignalBit> signalBits();
inline constexpr int signalWords = signalWordCount;
inline constexpr int discreteInputCount = 16 * signalWords;

// The coils (functions 1, 5 and 15) are the trainer's malfunctions, at the addresses of
// their order in Malfunctions::names.
int coilCount();

// A number in a register: a signed 16-bit number, held at the nearest end of that range
// when it falls outside it.
std::uint16_t registerValue(int value);

// The station as it stands, into the tables' places: one word per input register, one
// byte (0 or 1) per discrete input and per coil.
void readInputRegisters(const Station &station, std::span<std::uint16_t> into);
void readDiscreteInputs(const Station &station, std::span<std::uint8_t> into);
void readCoils(const Station &station, std::span<std::uint8_t> into);

} // namespace vantor::modbus
