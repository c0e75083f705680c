/*
 * Turns numbers into seven-segment patterns. digit() looks up one decimal digit. displayMasks()
 * lays out a whole value as one mask per cell, padding with blank cells, placing the minus, or
 * filling with dashes when the value does not fit.
 */
#include "segment_mask.h"

#include <cstdlib>
#include <string>

namespace vantor::instruments {

SegmentMask SegmentMask::digit(int d)
{
    using S = SegmentMask;
    static constexpr std::uint8_t table[10] = {
        S::A | S::B | S::C | S::D | S::E | S::F, // 0
        S::B | S::C, // 1
        S::A | S::B | S::G | S::E | S::D, // 2
        S::A | S::B | S::G | S::C | S::D, // 3
        S::F | S::G | S::B | S::C, // 4
        S::A | S::F | S::G | S::C | S::D, // 5
        S::A | S::F | S::G | S::E | S::C | S::D, // 6
        S::A | S::B | S::C, // 7
        S::A | S::B | S::C | S::D | S::E | S::F | S::G, // 8
        S::A | S::B | S::C | S::D | S::F | S::G, // 9
    };
    // A d outside 0 to 9 gives a blank cell.
    return d >= 0 && d <= 9 ? SegmentMask(table[d]) : blank();
}

std::vector<SegmentMask> displayMasks(int value, int digits, bool showSign, bool powerOff)
{
    const std::size_t signCells = showSign ? 1 : 0;
    // A zero or negative digit count gives no digit cells, leaving at most the sign cell.
    std::vector<SegmentMask> cells(signCells + static_cast<std::size_t>(digits > 0 ? digits : 0));
    // Default-constructed masks are blank, so a powered-off display comes back all dark.
    if (powerOff || digits <= 0)
        return cells;

    const bool negative = value < 0;
    // Widening to long long before llabs keeps the magnitude of the most negative int
    // representable.
    const std::string text = std::to_string(std::llabs(static_cast<long long>(value)));
    const std::size_t needed = text.size() + (negative && !showSign ? 1 : 0);
    // For example, -123 on three digits without a sign cell needs four cells, so every digit cell
    // shows a dash.
    if (needed > static_cast<std::size_t>(digits)) {
        for (std::size_t i = signCells; i < cells.size(); ++i)
            cells[i] = SegmentMask::minus();
        return cells;
    }

    std::size_t cell = cells.size() - text.size();
    for (char c : text)
        cells[cell++] = SegmentMask::digit(c - '0');
    if (negative)
        cells[showSign ? 0 : cells.size() - text.size() - 1] = SegmentMask::minus();
    return cells;
}

} // namespace vantor::instruments
